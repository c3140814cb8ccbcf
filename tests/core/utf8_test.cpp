#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/utf8_proc.hpp"

using namespace orvane;

namespace {

// Well-formed UTF-8 read as a definition: the text splits into sequences that are each the
// encoding of a scalar value, so decoding the bits of some 1-4 byte prefix and encoding the
// value again gives those bytes back.
bool referenceValid(const std::string& text) {
    idx_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || lead == 0 || i + length > text.size()) {
            return false;
        }
        int32 value = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; k++) {
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        char encoded[4];
        int32 size;
        if (!utf8proc_codepoint_to_utf8(value, size, encoded) || size != length ||
            text.compare(i, length, encoded, length) != 0) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

TEST(Utf8Test, AnalyzeTable) {
    constexpr auto ASCII = UnicodeType::ASCII;
    constexpr auto UNICODE = UnicodeType::UNICODE;
    constexpr auto INVALID = UnicodeType::INVALID;
    constexpr auto MISMATCH = UnicodeInvalidReason::BYTE_MISMATCH;
    constexpr auto NUL = UnicodeInvalidReason::NULL_BYTE;
    struct Case {
        std::string text;
        UnicodeType type;
        UnicodeInvalidReason reason; // checked for INVALID
        idx_t position;              // checked for INVALID
    };
    const Case cases[] = {
        {"", ASCII, MISMATCH, 0},
        {"abcdefghi", ASCII, MISMATCH, 0},
        {"a\xC3\xA9", UNICODE, MISMATCH, 0},
        {"abcdefgh\xC3\xA9", UNICODE, MISMATCH, 0},
        {"\xF0\x9F\x98\x80 smile", UNICODE, MISMATCH, 0},
        // Boundaries of the well-formed ranges.
        {"\xC2\x80", UNICODE, MISMATCH, 0},         // U+0080
        {"\xDF\xBF", UNICODE, MISMATCH, 0},         // U+07FF
        {"\xE0\xA0\x80", UNICODE, MISMATCH, 0},     // U+0800
        {"\xED\x9F\xBF", UNICODE, MISMATCH, 0},     // U+D7FF
        {"\xEE\x80\x80", UNICODE, MISMATCH, 0},     // U+E000
        {"\xEF\xBF\xBF", UNICODE, MISMATCH, 0},     // U+FFFF
        {"\xF0\x90\x80\x80", UNICODE, MISMATCH, 0}, // U+10000
        {"\xF4\x8F\xBF\xBF", UNICODE, MISMATCH, 0}, // U+10FFFF
        // Zero bytes, also behind an ASCII run the word test would skip.
        {std::string("a\0b", 3), INVALID, NUL, 1},
        {std::string("abcdefghij\0", 11), INVALID, NUL, 10},
        {std::string("\0", 1), INVALID, NUL, 0},
        {std::string("\xC3\0", 2), INVALID, MISMATCH, 1},
        // Overlong forms.
        {"\xC0\x80", INVALID, MISMATCH, 0},
        {"\xC1\xBF", INVALID, MISMATCH, 0},
        {"\xE0\x80\x80", INVALID, MISMATCH, 1},
        {"\xE0\x9F\xBF", INVALID, MISMATCH, 1},
        {"\xF0\x80\x80\x80", INVALID, MISMATCH, 1},
        {"\xF0\x8F\xBF\xBF", INVALID, MISMATCH, 1},
        // Surrogates.
        {"\xED\xA0\x80", INVALID, MISMATCH, 1},
        {"x\xED\xBF\xBF", INVALID, MISMATCH, 2},
        // Above U+10FFFF and lead bytes that begin nothing.
        {"\xF4\x90\x80\x80", INVALID, MISMATCH, 1},
        {"\xF5\x80\x80\x80", INVALID, MISMATCH, 0},
        {"\xF7\xBF\xBF\xBF", INVALID, MISMATCH, 0},
        {"\xF8\x88\x80\x80\x80", INVALID, MISMATCH, 0},
        {"\xFF", INVALID, MISMATCH, 0},
        // Stray or missing continuation bytes.
        {"\x80", INVALID, MISMATCH, 0},
        {"ab\xBF", INVALID, MISMATCH, 2},
        {"\xC3\xA9\xA9", INVALID, MISMATCH, 2},
        {"\xE2\x82" "a", INVALID, MISMATCH, 2},
        {"\xF0\x9F\x98" "a", INVALID, MISMATCH, 3},
        // Sequences cut off by the end of the text.
        {"abc\xC3", INVALID, MISMATCH, 4},
        {"abcdefghi\xC3", INVALID, MISMATCH, 10},
        {"\xE2\x82", INVALID, MISMATCH, 2},
        {"\xF0\x9F\x98", INVALID, MISMATCH, 3},
    };
    for (const auto& c : cases) {
        auto reason = static_cast<UnicodeInvalidReason>(77);
        idx_t position = 999;
        UnicodeType type = Utf8Proc::Analyze(c.text.data(), c.text.size(), &reason, &position);
        EXPECT_EQ(type, c.type) << testing::PrintToString(c.text);
        EXPECT_EQ(Utf8Proc::IsValid(c.text.data(), c.text.size()), c.type != INVALID);
        EXPECT_EQ(Utf8Proc::Analyze(c.text.data(), c.text.size()), c.type);
        if (c.type == INVALID) {
            EXPECT_EQ(reason, c.reason) << testing::PrintToString(c.text);
            EXPECT_EQ(position, c.position) << testing::PrintToString(c.text);
        } else {
            EXPECT_EQ(static_cast<int>(reason), 77) << "reason written for a valid text";
            EXPECT_EQ(position, 999u) << "position written for a valid text";
        }
    }
}

TEST(Utf8Test, BytesBeyondTheLengthNeverCompleteASequence) {
    const std::string sequences[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (const auto& s : sequences) {
        for (idx_t length = 1; length < s.size(); length++) {
            idx_t position = 999;
            EXPECT_EQ(Utf8Proc::Analyze(s.data(), length, nullptr, &position), UnicodeType::INVALID);
            EXPECT_EQ(position, length);
            int32 size = 42;
            EXPECT_EQ(Utf8Proc::UTF8ToCodepoint(s.data(), length, size), -1);
            EXPECT_EQ(size, 42) << "size changed by a failed decode";
        }
        EXPECT_EQ(Utf8Proc::Analyze(s.data(), s.size()), UnicodeType::UNICODE);
    }
    int32 size = 42;
    EXPECT_EQ(Utf8Proc::UTF8ToCodepoint("a", 0, size), -1);
    EXPECT_EQ(size, 42);
}

TEST(Utf8Test, AnalyzeAgreesWithDefinitionOnRandomBytes) {
    const uint32 seed = 99;
    std::mt19937 random(seed);
    // Bytes near the edges of the ranges make every kind of fault common.
    const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                         0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    for (int i = 0; i < 200000; i++) {
        std::string text(random() % 12, ' ');
        for (char& c : text) {
            c = static_cast<char>(random() % 4 == 0 ? 'a' : interesting[random() % sizeof(interesting)]);
        }
        bool valid = referenceValid(text);
        UnicodeType type = Utf8Proc::Analyze(text.data(), text.size());
        ASSERT_EQ(type != UnicodeType::INVALID, valid) << "seed " << seed << " " << testing::PrintToString(text);
        if (valid) {
            bool ascii = true;
            for (char c : text) {
                ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            }
            ASSERT_EQ(type, ascii ? UnicodeType::ASCII : UnicodeType::UNICODE) << testing::PrintToString(text);
        }
    }
}

TEST(Utf8Test, EveryScalarValueRoundTrips) {
    for (int32 codepoint = 0; codepoint <= 0x10FFFF; codepoint++) {
        char bytes[4];
        int32 size = 0;
        bool surrogate = codepoint >= 0xD800 && codepoint <= 0xDFFF;
        bool written = Utf8Proc::CodepointToUtf8(codepoint, size, bytes);
        ASSERT_EQ(written, !surrogate) << codepoint;
        ASSERT_EQ(Utf8Proc::CodepointLength(codepoint), surrogate ? -1 : size) << codepoint;
        if (surrogate) {
            ASSERT_EQ(size, -1);
            continue;
        }
        int32 expectedSize = codepoint < 0x80 ? 1 : codepoint < 0x800 ? 2 : codepoint < 0x10000 ? 3 : 4;
        ASSERT_EQ(size, expectedSize) << codepoint;
        int32 decodedSize = 0;
        ASSERT_EQ(Utf8Proc::UTF8ToCodepoint(bytes, size, decodedSize), codepoint);
        ASSERT_EQ(decodedSize, size);
        ASSERT_EQ(Utf8Proc::IsValid(bytes, size), codepoint != 0) << codepoint;
    }
}

TEST(Utf8Test, CodepointsOutsideUnicodeAreRefused) {
    const int32 refused[] = {0xD800, 0xDFFF, 0x110000, 0x7FFFFFFF, -1, -128};
    for (int32 codepoint : refused) {
        char bytes[4] = {'x', 'x', 'x', 'x'};
        int32 size = 0;
        EXPECT_FALSE(utf8proc_codepoint_to_utf8(codepoint, size, bytes)) << codepoint;
        EXPECT_EQ(size, -1);
        EXPECT_EQ(std::string(bytes, 4), "xxxx") << "bytes written for " << codepoint;
        EXPECT_EQ(utf8proc_codepoint_length(codepoint), -1);
    }
    char bytes[4];
    int32 size;
    EXPECT_TRUE(utf8proc_codepoint_to_utf8(0x10FFFF, size, bytes));
    EXPECT_EQ(size, 4);
}

TEST(Utf8Test, DecodingRefusesIllFormedSequences) {
    const std::string refused[] = {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x80\x80\x80",
                                   "\x80",     "\xC3" "a"};
    for (const auto& s : refused) {
        int32 size = 42;
        EXPECT_EQ(utf8proc_codepoint(s.data(), s.size(), size), -1) << testing::PrintToString(s);
        EXPECT_EQ(size, 42);
    }
}

TEST(Utf8Test, GraphemeClusters) {
    struct Case {
        std::string text;
        std::vector<idx_t> ends; // successive cluster ends from position 0
    };
    const Case cases[] = {
        {"abc", {1, 2, 3}},
        {"e\xCC\x81x", {3, 4}},                                           // e + combining acute
        {"\r\na", {2, 3}},                                                // CR LF stays together
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", {8, 16}}, // two flags
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", {11}},           // man ZWJ woman
        {"a\xFF" "b", {1, 2, 3}},                                         // an invalid byte is its own cluster
        {"e\xCC", {1, 2}},                                                // cut-off combining mark
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<idx_t> ends;
        for (idx_t position = 0; position < c.text.size();) {
            idx_t next = Utf8Proc::NextGraphemeCluster(c.text.data(), c.text.size(), position);
            ASSERT_GT(next, position) << testing::PrintToString(c.text);
            ends.push_back(next);
            position = next;
        }
        EXPECT_EQ(ends, c.ends) << testing::PrintToString(c.text);
    }
}

TEST(Utf8Test, PreviousGraphemeCluster) {
    const std::string text = "e\xCC\x81xy"; // clusters [0,3) [3,4) [4,5)
    struct Case {
        idx_t position, start;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8Proc::PreviousGraphemeCluster(text.data(), text.size(), c.position), c.start) << c.position;
    }
    const std::string invalid = "e\xCC\x81\xFF";
    EXPECT_EQ(Utf8Proc::PreviousGraphemeCluster(invalid.data(), invalid.size(), 3), 2u);
    EXPECT_EQ(Utf8Proc::PreviousGraphemeCluster(invalid.data(), invalid.size(), 0), 0u);
}

TEST(Utf8Test, NormalizeAndRenderWidth) {
    const std::string decomposed = "e\xCC\x81";
    EXPECT_EQ(Utf8Proc::Normalize(decomposed.data(), decomposed.size()), std::optional<std::string>("\xC3\xA9"));
    EXPECT_EQ(Utf8Proc::Normalize("\xFF", 1), std::nullopt);
    const std::string ligature = "\xEF\xAC\x81\xC3\xA9"; // the fi ligature, e with acute accent
    EXPECT_EQ(Utf8Proc::Normalize(ligature.data(), ligature.size(), NormalForm::NFKD),
              std::optional<std::string>("fie\xCC\x81"));

    struct Case {
        std::string text;
        idx_t position;
        int32 width;
    };
    const Case cases[] = {{"a", 0, 1}, {"\xE6\x97\xA5", 0, 2}, {"e\xCC\x81", 1, 0}, {"\xFF", 0, 1},
                          {"\xE6\x97", 0, 1}, {"a", 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8Proc::RenderWidth(c.text.data(), c.text.size(), c.position), c.width)
            << testing::PrintToString(c.text) << " at " << c.position;
    }
}
