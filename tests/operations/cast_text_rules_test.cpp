#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "operations/cast/cast_rules.hpp"
#include "operations/cast/number_format.hpp"
#include "operations/cast/number_parser.hpp"

namespace orvane {
namespace {

constexpr uint64 SEED = 77031;

template <class T>
bool parseInteger(const std::string& text, T& out) {
    return tryParseInteger<T>(text.data(), text.size(), out);
}

TEST(NumberParserTest, IntegerTexts) {
    struct Case {
        const char* text;
        bool passes;
        int64 expected;
    };
    const Case cases[] = {
        {"42", true, 42},         {"  -17  ", true, -17},  {"+8", true, 8},       {"\t9\r\n", true, 9},
        {"", false, 0},           {"   ", false, 0},       {"-", false, 0},       {"+", false, 0},
        {"+ ", false, 0},         {"- ", false, 0},        {"1.0", false, 0},     {"1,000", false, 0},
        {"0x10", false, 0},       {"12a", false, 0},       {"1 2", false, 0},     {"12e2", true, 1200},
        {"12E+2", true, 1200},    {"15e-1", true, 1},      {"-15e-1", true, -1},  {"2e0", true, 2},
        {"0e400", true, 0},       {"e5", false, 0},        {"5e", false, 0},      {"5e2.0", false, 0},
        {"1e 5", false, 0},       {"1e ", false, 0},       {"1e-400", true, 0},   {"--1", false, 0},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483648LL}, {"2147483648", false, 0},
        {"000000000000000000000000000042", true, 42}, {".", false, 0},        {"1e999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        int32 out = 0;
        EXPECT_EQ(parseInteger<int32>(c.text, out), c.passes) << '"' << c.text << '"';
        if (c.passes) {
            EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
        }
    }
}

TEST(NumberParserTest, IntegerBoundsOfEveryType) {
    int8 tiny = 0;
    EXPECT_TRUE(parseInteger<int8>("127", tiny));
    EXPECT_TRUE(parseInteger<int8>("-128", tiny));
    EXPECT_FALSE(parseInteger<int8>("128", tiny));
    EXPECT_FALSE(parseInteger<int8>("-129", tiny));
    EXPECT_FALSE(parseInteger<int8>("1e3", tiny));
    int64 big = 0;
    EXPECT_TRUE(parseInteger<int64>("9223372036854775807", big));
    EXPECT_EQ(big, std::numeric_limits<int64>::max());
    EXPECT_TRUE(parseInteger<int64>("-9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<int64>::min());
    EXPECT_FALSE(parseInteger<int64>("9223372036854775808", big));
    EXPECT_TRUE(parseInteger<int64>("9223372036854775807e0", big));
    EXPECT_EQ(big, std::numeric_limits<int64>::max());
    EXPECT_TRUE(parseInteger<int64>("9007199254740993e0", big)) << "exponents scale exactly";
    EXPECT_EQ(big, 9007199254740993LL);
    uint64 ubig = 0;
    EXPECT_TRUE(parseInteger<uint64>("18446744073709551615", ubig));
    EXPECT_EQ(ubig, std::numeric_limits<uint64>::max());
    EXPECT_FALSE(parseInteger<uint64>("18446744073709551616", ubig));
    uint8 small = 0;
    EXPECT_TRUE(parseInteger<uint8>("255", small));
    EXPECT_FALSE(parseInteger<uint8>("256", small));
    EXPECT_TRUE(parseInteger<uint8>("1e2", small));
    EXPECT_EQ(small, 100);
    EXPECT_FALSE(parseInteger<uint8>("3e2", small));
    EXPECT_TRUE(parseInteger<uint8>("-0", small));
    EXPECT_TRUE(parseInteger<uint8>("-0e3", small));
    EXPECT_EQ(small, 0);
    EXPECT_FALSE(parseInteger<uint8>("-1", small));
}

TEST(NumberParserTest, IntegerParsingMatchesPrintedValues) {
    std::mt19937_64 random(SEED);
    for (int i = 0; i < 20000; i++) {
        const int64 value = static_cast<int64>(random()) >> (random() % 64);
        const std::string text = std::to_string(value);
        int64 wide = 0;
        ASSERT_TRUE(parseInteger<int64>(text, wide)) << "seed " << SEED << " text " << text;
        ASSERT_EQ(wide, value) << "seed " << SEED;
        int16 narrow = 0;
        ASSERT_EQ(parseInteger<int16>(text, narrow), std::in_range<int16>(value)) << "seed " << SEED << " " << text;
        uint32 unsignedOut = 0;
        ASSERT_EQ(parseInteger<uint32>(text, unsignedOut), std::in_range<uint32>(value))
            << "seed " << SEED << " " << text;
    }
}

template <class T>
bool parseFloating(const std::string& text, T& out) {
    return tryParseFloating<T>(text.data(), text.size(), out);
}

TEST(NumberParserTest, FloatingTexts) {
    struct Case {
        const char* text;
        bool passes;
        float expected;
    };
    const Case cases[] = {
        {"1.5", true, 1.5f},  {"-2.25", true, -2.25f}, {".5", true, 0.5f},     {"5.", true, 5.0f},
        {" +3 ", true, 3.0f}, {".", false, 0},         {"-.", false, 0},       {".e5", false, 0},
        {"+", false, 0},      {"- ", false, 0},        {"1.2.3", false, 0},    {"1e39", false, 0},
        {"3.4e38", true, 3.4e38f}, {"1e-50", true, 0.0f}, {"inf", false, 0},   {"nan", false, 0},
        {"0x10", false, 0},   {"1e", false, 0},        {"16777217", true, 16777216.0f},
        {"0.1", true, 0.1f},  {"12345678.9", true, 12345678.9f}, {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        float out = -1;
        EXPECT_EQ(parseFloating<float>(c.text, out), c.passes) << '"' << c.text << '"';
        if (c.passes) {
            EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
        }
    }
    double wide = 0;
    EXPECT_TRUE(parseFloating<double>("1e308", wide));
    EXPECT_FALSE(parseFloating<double>("2e308", wide));
    EXPECT_TRUE(parseFloating<double>("0e309", wide));
    EXPECT_EQ(wide, 0.0);
    EXPECT_TRUE(parseFloating<double>("-1e-400", wide));
    EXPECT_TRUE(wide == 0.0 && std::signbit(wide));
    EXPECT_TRUE(parseFloating<double>("0.1234567890123456789999", wide));
    EXPECT_EQ(wide, 0.1234567890123456789999);
}

TEST(NumberParserTest, FloatingRoundTripsShortestText) {
    std::mt19937_64 random(SEED);
    for (int i = 0; i < 20000; i++) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) {
            continue;
        }
        char text[64];
        const auto written = std::to_chars(text, text + sizeof(text), value);
        double parsed = 0;
        ASSERT_TRUE(tryParseFloating<double>(text, static_cast<uint64>(written.ptr - text), parsed))
            << "seed " << SEED << " text " << std::string(text, written.ptr);
        ASSERT_EQ(parsed, value) << "seed " << SEED;
    }
}

TEST(NumberParserTest, DecimalTextsAtTheTargetScale) {
    struct Case {
        const char* text;
        int32 width;
        int32 scale;
        bool passes;
        int64 expected;
    };
    const Case cases[] = {
        {"1.5", 5, 2, true, 150},       {"150", 5, 2, true, 15000},    {"-0.05", 5, 2, true, -5},
        {"1.555", 5, 2, true, 156},     {"-1.555", 5, 2, true, -156},  {"1.554", 5, 2, true, 155},
        {"999.99", 5, 2, true, 99999},  {"1000", 5, 2, false, 0},      {"999.995", 5, 2, false, 0},
        {".5", 4, 1, true, 5},          {"1e2", 9, 2, true, 10000},    {"15e-1", 9, 0, true, 2},
        {"0.000000000000000000000000000001", 18, 18, true, 0},
        {"1.0000000000000000000000000000001", 18, 2, true, 100},
        {"", 5, 2, false, 0},           {".", 5, 2, false, 0},         {"-", 5, 2, false, 0},
        {"1.2.3", 5, 2, false, 0},      {"abc", 5, 2, false, 0},       {"12", 2, 0, true, 12},
        {"999999999999999999", 18, 0, true, 999999999999999999LL}, {"1e18", 18, 0, false, 0},
        {"1e99999999999", 18, 0, false, 0}, {"0e99999999999", 18, 0, true, 0},
    };
    for (const Case& c : cases) {
        int64 out = 0;
        EXPECT_EQ(tryParseDecimal<int64>(c.text, std::strlen(c.text), c.scale, decimalLimit<int64>(c.width), out),
                  c.passes)
            << '"' << c.text << "\" as DECIMAL(" << c.width << "," << c.scale << ")";
        if (c.passes) {
            EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
        }
    }
    int16 narrow = 0;
    EXPECT_TRUE(tryParseDecimal<int16>("99.99", 5, 2, decimalLimit<int16>(4), narrow));
    EXPECT_EQ(narrow, 9999);
    EXPECT_FALSE(tryParseDecimal<int16>("327.67", 6, 2, decimalLimit<int16>(4), narrow));
}

TEST(NumberParserTest, BooleanWords) {
    struct Case {
        const char* text;
        bool passes;
        uint8 expected;
    };
    const Case cases[] = {{"true", true, 1},  {"FALSE", true, 0}, {" True ", true, 1}, {"1", true, 1},
                          {"0", true, 0},     {"2", false, 0},    {"yes", false, 0},   {"", false, 0},
                          {"tru", false, 0},  {"truex", false, 0}, {"01", false, 0}};
    for (const Case& c : cases) {
        uint8 out = 9;
        EXPECT_EQ(tryParseBoolean(c.text, std::strlen(c.text), out), c.passes) << '"' << c.text << '"';
        if (c.passes) {
            EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
        }
    }
}

template <class S>
std::string integerText(S value) {
    char buffer[32];
    const uint32 length = integerTextLength(value);
    writeIntegerText(value, buffer, length);
    return {buffer, length};
}

template <class S>
std::string decimalText(S value, int32 scale) {
    char buffer[48];
    const uint32 length = decimalTextLength(value, scale);
    writeDecimalText(value, scale, buffer, length);
    return {buffer, length};
}

TEST(NumberFormatTest, IntegersPrintEveryValueTheirMaximaIncluded) {
    EXPECT_EQ(integerText(int8(127)), "127");
    EXPECT_EQ(integerText(int8(-128)), "-128");
    EXPECT_EQ(integerText(uint8(255)), "255");
    EXPECT_EQ(integerText(int32(0)), "0");
    EXPECT_EQ(integerText(int32(-7)), "-7");
    EXPECT_EQ(integerText(std::numeric_limits<int64>::max()), "9223372036854775807");
    EXPECT_EQ(integerText(std::numeric_limits<int64>::min()), "-9223372036854775808");
    EXPECT_EQ(integerText(std::numeric_limits<uint64>::max()), "18446744073709551615");
    std::mt19937_64 random(SEED);
    for (int i = 0; i < 20000; i++) {
        const int64 value = static_cast<int64>(random()) >> (random() % 64);
        ASSERT_EQ(integerText(value), std::to_string(value)) << "seed " << SEED;
    }
}

TEST(NumberFormatTest, DecimalsPrintPointAndLeadingZero) {
    EXPECT_EQ(decimalText(int32(12345), 2), "123.45");
    EXPECT_EQ(decimalText(int32(5), 2), "0.05");
    EXPECT_EQ(decimalText(int32(-5), 2), "-0.05");
    EXPECT_EQ(decimalText(int32(0), 3), "0.000");
    EXPECT_EQ(decimalText(int32(100), 3), "0.100");
    EXPECT_EQ(decimalText(int32(-1234), 0), "-1234");
    EXPECT_EQ(decimalText(int16(-32768), 1), "-3276.8");
    EXPECT_EQ(decimalText(int16(32767), 2), "327.67");
    EXPECT_EQ(decimalText(int16(7), 4), "0.0007");
    EXPECT_EQ(decimalText(std::numeric_limits<int64>::min(), 4), "-922337203685477.5808");
    EXPECT_EQ(decimalText(std::numeric_limits<int64>::max(), 18), "9.223372036854775807");
    EXPECT_EQ(decimalText(int64(-1), 18), "-0.000000000000000001");
}

TEST(NumberFormatTest, FloatingFixedPointWithSixDecimals) {
    char buffer[FLOATING_TEXT_CAPACITY];
    auto text = [&](double value) { return std::string(buffer, writeFloatingText(value, buffer)); };
    EXPECT_EQ(text(1.5), "1.500000");
    EXPECT_EQ(text(1e10), "10000000000.000000");
    EXPECT_EQ(text(-0.0), "-0.000000");
    EXPECT_EQ(text(0.1f), "0.100000");
    EXPECT_EQ(text(NAN), "nan");
    EXPECT_EQ(text(-INFINITY), "-inf");
    const std::string largest = text(DBL_MAX);
    EXPECT_EQ(largest.size(), 316u);
    EXPECT_EQ(largest.substr(0, 6), "179769");
    EXPECT_EQ(text(-DBL_MAX).size(), 317u);
    EXPECT_EQ(text(FLT_MAX), "340282346638528859811704183484516925440.000000");
}

} // namespace
} // namespace orvane
