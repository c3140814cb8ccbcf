#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/exception.hpp"
#include "core/string_utils.hpp"

using namespace orvane;

namespace {

using Pieces = std::vector<std::string>;

// Glob by the matching rules read literally: consume from the left and, at a run of '*',
// try the rest of the pattern against every non-empty suffix of the text. Exponential in
// the worst case, so only for short inputs.
bool referenceGlob(const std::string& text, const std::string& pattern) {
    idx_t t = 0;
    idx_t p = 0;
    while (t < text.size() && p < pattern.size()) {
        char c = pattern[p];
        if (c == '?') {
            t++, p++;
        } else if (c == '\\') {
            if (p + 1 >= pattern.size() || pattern[p + 1] != text[t]) {
                return false;
            }
            t++, p += 2;
        } else if (c == '[') {
            p++;
            if (p >= pattern.size()) {
                return false;
            }
            bool negated = pattern[p] == '!';
            if (negated) {
                p++;
            }
            bool found = false;
            for (bool first = true;; first = false) {
                if (p >= pattern.size()) {
                    return false;
                }
                if (pattern[p] == ']' && !first) {
                    p++;
                    break;
                }
                if (p + 1 < pattern.size() && pattern[p + 1] == '-') {
                    if (p + 2 >= pattern.size()) {
                        return false;
                    }
                    signed char low = pattern[p], high = pattern[p + 2], byte = text[t];
                    found = found || (low <= byte && byte <= high);
                    p += 3;
                } else {
                    found = found || pattern[p] == text[t];
                    p++;
                }
            }
            if (found == negated) {
                return false;
            }
            t++;
        } else if (c == '*') {
            while (p < pattern.size() && pattern[p] == '*') {
                p++;
            }
            if (p == pattern.size()) {
                return true;
            }
            for (idx_t start = t; start < text.size(); start++) {
                if (referenceGlob(text.substr(start), pattern.substr(p))) {
                    return true;
                }
            }
            return false;
        } else {
            if (c != text[t]) {
                return false;
            }
            t++, p++;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        p++;
    }
    return t == text.size() && p == pattern.size();
}

} // namespace

TEST(StringUtilsTest, SplitAtCharacterKeepsInnerAndLeadingEmptyPieces) {
    struct Case {
        std::string text;
        char delimiter;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a,,b,", ',', {"a", "", "b"}},
        {",a", ',', {"", "a"}},
        {",", ',', {""}},
        {",,", ',', {"", ""}},
        {"", ',', {}},
        {"abc", ',', {"abc"}},
        {"a.b.c", '.', {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::split(c.text, c.delimiter), c.pieces) << '"' << c.text << '"';
    }
}

TEST(StringUtilsTest, SplitAtStringDropsEmptyPieces) {
    struct Case {
        std::string text;
        std::string delimiter;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a,,b,", ",", {"a", "b"}},
        {"/usr//lib/", "/", {"usr", "lib"}},
        {"a::b::::c", "::", {"a", "b", "c"}},
        {"a:::b", "::", {"a", ":b"}},
        {"", "/", {}},
        {"///", "/", {}},
        {"abc", "abcd", {"abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::split(c.text, c.delimiter), c.pieces) << '"' << c.text << '"';
    }
}

TEST(StringUtilsTest, SplitAtEmptyDelimiterIsAnError) {
    try {
        StringUtils::split("abc", std::string());
        FAIL() << "no exception";
    } catch (const GenericException& e) {
        EXPECT_STREQ(e.what(), "Cannot split a text at an empty delimiter");
    }
}

TEST(StringUtilsTest, TrimRemoveQuoteStartsWithContains) {
    struct TrimCase {
        std::string text, trimmed;
    };
    const TrimCase trims[] = {{"  a b \t", "a b"}, {"\n\v\f\r x", "x"}, {" \t ", ""}, {"", ""}, {"\xA0x\xA0", "\xA0x\xA0"}};
    for (const auto& c : trims) {
        EXPECT_EQ(StringUtils::trim(c.text), c.trimmed) << '"' << c.text << '"';
    }

    struct QuoteCase {
        std::string text, unquoted;
    };
    const QuoteCase quotes[] = {{"\"", ""},       {"'abc\"", "abc"}, {"'abc'", "abc"}, {"abc\"", "abc"},
                                {"\"abc", "abc"}, {"", ""},          {"''", ""},       {"a'b", "a'b"}};
    for (const auto& c : quotes) {
        std::string text = c.text;
        StringUtils::removeQuote(text);
        EXPECT_EQ(text, c.unquoted) << c.text;
    }

    EXPECT_TRUE(StringUtils::startsWith("abc", "ab"));
    EXPECT_TRUE(StringUtils::startsWith("abc", ""));
    EXPECT_FALSE(StringUtils::startsWith("ab", "abc"));
    EXPECT_TRUE(StringUtils::contains("abc", "bc"));
    EXPECT_TRUE(StringUtils::contains("abc", ""));
    EXPECT_FALSE(StringUtils::contains("abc", "cb"));
}

TEST(StringUtilsTest, CharacterClassesOverEveryByte) {
    for (int value = 0; value < 256; value++) {
        char c = static_cast<char>(value);
        bool space = value == ' ' || (value >= 9 && value <= 13);
        EXPECT_EQ(StringUtils::characterIsSpace(c), space) << value;
        char lower = (value >= 'A' && value <= 'Z') ? static_cast<char>(value + 32) : c;
        EXPECT_EQ(StringUtils::characterToLower(c), lower) << value;
    }
}

TEST(StringUtilsTest, CaseMappingChangesAsciiLettersAndKeepsHighBytes) {
    const std::string mixed = "Hello, World_9 \xC3\xA9\xFF\x80";
    EXPECT_EQ(StringUtils::upper(mixed), "HELLO, WORLD_9 \xC3\xA9\xFF\x80");
    EXPECT_EQ(StringUtils::lower(mixed), "hello, world_9 \xC3\xA9\xFF\x80");
    EXPECT_EQ(StringUtils::upper(""), "");
}

TEST(StringUtilsTest, GlobTable) {
    struct Case {
        std::string text, pattern;
        bool match;
    };
    const Case cases[] = {
        {"abc", "a*c", true},        {"abc", "a?c", true},       {"abc", "[a-c]bc", true},
        {"abc", "[!x]bc", true},     {"abc", "\\abc", true},     {"abc", "a**", true},
        {"abc", "ab", false},        {"abc", "a[bd", false},     {"abc", "[!a]bc", false},
        {"", "", true},              {"a", "", false},           {"", "*", true},
        {"", "**", true},            {"anything", "*", true},    {"", "?", false},
        {"a/b", "a*b", true},        {"a/b", "a?b", true},       {"]", "[]]", true},
        {"a", "[]a]", true},         {"]", "[!]]", false},       {"a", "[!]]", true},
        {"-", "[a-]", false},        {"b", "[a-]b]", true},      {"x", "[a-]", false},
        {"*", "\\*", true},          {"a", "\\*", false},        {"a", "a\\", false},
        {"a", "[", false},           {"a", "[!", false},         {"a", "[a", false},
        {"a", "[a-", false},         {"ab", "*[", false},        {"abcabc", "*abc", true},
        {"aXbXc", "a*b*c", true},    {"abcbd", "a*b?", true},    {"mississippi", "m*iss*ppi", true},
        {"mississippi", "m*iss*pi*x", false},                    {"\xC3\xA9", "??", true},
        {"\x80", "[\x7F-\x81]", false},                          {"\x80", "[\x80-\x7F]", true},
        {"file.csv", "*.csv", true}, {"file.csv.gz", "*.csv", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::glob(c.text, c.pattern), c.match) << '"' << c.text << "\" vs \"" << c.pattern << '"';
        EXPECT_EQ(referenceGlob(c.text, c.pattern), c.match) << "reference: " << c.text << " vs " << c.pattern;
    }
}

TEST(StringUtilsTest, GlobAgreesWithLiteralRulesOnRandomInputs) {
    const uint32 seed = 4242;
    std::mt19937 random(seed);
    const std::string patternBytes = "ab*?[]!-\\";
    const std::string textBytes = "ab-]!*";
    auto randomText = [&](const std::string& alphabet, idx_t maxLength) {
        std::string text(random() % (maxLength + 1), ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        return text;
    };
    for (int i = 0; i < 100000; i++) {
        std::string pattern = randomText(patternBytes, 8);
        std::string text = randomText(textBytes, 9);
        ASSERT_EQ(StringUtils::glob(text, pattern), referenceGlob(text, pattern))
            << "seed " << seed << " text \"" << text << "\" pattern \"" << pattern << '"';
    }
}

TEST(StringUtilsTest, GlobHandlesPatternsThatDefeatBacktracking) {
    // With backtracking over every '*', these take time exponential in the number of stars.
    const std::string text(20000, 'a');
    std::string failing;
    std::string succeeding;
    for (int i = 0; i < 40; i++) {
        failing += "*a";
        succeeding += "*a";
    }
    failing += "*b";
    succeeding += "*";
    EXPECT_FALSE(StringUtils::glob(text, failing));
    EXPECT_TRUE(StringUtils::glob(text, succeeding));
    EXPECT_FALSE(StringUtils::glob(text + "b", std::string(200, '*') + "?" + std::string(200, '*') + "c"));
}

TEST(StringUtilsTest, HasGlob) {
    EXPECT_TRUE(StringUtils::hasGlob("a*"));
    EXPECT_TRUE(StringUtils::hasGlob("a?"));
    EXPECT_TRUE(StringUtils::hasGlob("a["));
    EXPECT_FALSE(StringUtils::hasGlob("a]\\!-"));
}

TEST(StringUtilsTest, NormalizeColumnNameTable) {
    struct Case {
        std::string name, normalized;
    };
    const Case cases[] = {
        {"First Name", "FIRST_NAME"},
        {"a\tb", "A_B"},
        {"2nd col", "COLUMN_2ND_COL"},
        {"_id", "COLUMN__ID"},
        {"a-b", "AB"},
        {"\xC3\xA9", "E"},                  // e with acute accent, precomposed
        {"caf\xC3\xA9 au lait", "CAFE_AU_LAIT"},
        {"\xEF\xAC\x81le", "FILE"},         // the fi ligature
        {"\xEF\xBC\xA1\xEF\xBC\xA2", "AB"}, // full-width A and B
        {"\xE6\x97\xA5\xE6\x9C\xAC", "_"},  // only letters outside ASCII
        {"   ", "_"},
        {"", "_"},
        {"1", "COLUMN_1"},
        {"  a \n\r b  ", "A_B"},
        {"a\xFF" "b", "AB"},                // not UTF-8: the ASCII letters still count
        {"x\xC3", "X"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::normalizeColumnName(c.name), c.normalized) << '"' << c.name << '"';
    }
}

TEST(StringUtilsTest, TrimWhitespaceDropsOnlySpaceSeparators) {
    struct Case {
        std::string text, trimmed;
    };
    const Case cases[] = {
        {" a b ", "a b"},
        {"\xC2\xA0x\xE3\x80\x80", "x"}, // no-break space and ideographic space are Zs
        {"\tx\n", "\tx\n"},             // tab and line feed are not
        {"   ", ""},
        {" \xFF ", "\xFF"},
        {" \xE3\x80", "\xE3\x80"},      // a cut-off sequence is no space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimWhitespace(c.text), c.trimmed);
    }
}

TEST(StringUtilsTest, ParseColMapping) {
    using Map = std::unordered_map<std::string, std::string>;
    EXPECT_EQ(StringUtils::parseColMapping("A : x ; B:y;;", {"A", "B", "_"}), (Map{{"A", "x"}, {"B", "y"}}));
    EXPECT_EQ(StringUtils::parseColMapping("", {"A", "_"}), (Map{{"A", "A"}, {"_", "_"}}));
    EXPECT_EQ(StringUtils::parseColMapping("A:x;junk;A:z", {"A"}), (Map{{"A", "z"}}));
    EXPECT_EQ(StringUtils::parseColMapping("A:x:y", {"A"}), (Map{{"A", "x:y"}}));

    struct Failure {
        std::string text;
        std::vector<std::string> names;
        const char* message;
    };
    const Failure failures[] = {
        {"A : x ; B:y;;", {"A", "C"}, "Error variable C not specified in the column mapping."},
        {"Y:y", {"X", "_"}, "Error variable X not specified in the column mapping."},
        {"X", {"X"}, "Error variable X not specified in the column mapping."},
    };
    for (const auto& f : failures) {
        try {
            StringUtils::parseColMapping(f.text, f.names);
            ADD_FAILURE() << "no exception for " << f.text;
        } catch (const ParsingException& e) {
            EXPECT_STREQ(e.what(), f.message);
        }
    }
}

TEST(StringUtilsTest, UuidTextForm) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; i++) {
        std::string uuid = StringUtils::getUUID();
        ASSERT_EQ(uuid.size(), 36u);
        for (idx_t k = 0; k < uuid.size(); k++) {
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                EXPECT_EQ(uuid[k], '-') << uuid;
            } else {
                EXPECT_TRUE((uuid[k] >= '0' && uuid[k] <= '9') || (uuid[k] >= 'a' && uuid[k] <= 'f')) << uuid;
            }
        }
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);
}
