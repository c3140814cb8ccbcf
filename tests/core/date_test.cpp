#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/date.hpp"
#include "core/exception.hpp"

using namespace orvane;

namespace {

constexpr int32 MIN_DATE = std::numeric_limits<int32>::min();
constexpr int32 MAX_DATE = std::numeric_limits<int32>::max();

int64 floorDiv(int64 a, int64 b) { return a / b - (a % b < 0 ? 1 : 0); }

// Days since 1970-01-01 by counting: 365 per year plus the leap days before it.
int64 referenceDayNumber(int64 year, int64 month, int64 day) {
    static const int64 cumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    auto leapDaysBefore = [](int64 y) { return floorDiv(y - 1, 4) - floorDiv(y - 1, 100) + floorDiv(y - 1, 400); };
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    auto absolute = [&](int64 y) { return 365 * y + leapDaysBefore(y); };
    return absolute(year) - absolute(1970) + cumulative[month - 1] + (leap && month > 2 ? 1 : 0) + day - 1;
}

std::string print(int32 date) {
    int32 parts[3];
    Date::convert(date, parts[0], parts[1], parts[2]);
    int32 yearLength;
    bool addBC;
    std::string text(Date::length(parts, yearLength, addBC), '#');
    Date::format(text.data(), parts, yearLength, addBC);
    return text;
}

bool parse(const std::string& text, int32& result, bool strict = true) {
    idx_t position;
    return Date::tryConvertDate(text.data(), text.size(), position, result, strict);
}

} // namespace

TEST(DateTest, PrintsCalendarText) {
    struct Case {
        int32 date;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01"},
        {-1, "1969-12-31"},
        {11017, "2000-03-01"},
        {18262, "2020-01-01"},
        {19782, "2024-02-29"},
        {-719162, "0001-01-01"},
        {-719528, "0001-01-01 (BC)"},
        {-735160, "0044-03-15 (BC)"},
        {2932896, "9999-12-31"},
        {2932897, "10000-01-01"},
        {MAX_DATE, "5881580-07-11"},
        {MIN_DATE, "5877642-06-23 (BC)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(print(c.date), c.text) << c.date;
        EXPECT_EQ(Date::toString(c.date), c.text) << c.date;
    }
}

TEST(DateTest, ConvertMatchesStandardCalendarOverWideContiguousRange) {
    using namespace std::chrono;
    for (int32 date = -1000000; date <= 1000000; date++) {
        year_month_day expected{sys_days{days{date}}};
        int32 year, month, day;
        Date::convert(date, year, month, day);
        ASSERT_EQ(year, int32(expected.year())) << date;
        ASSERT_EQ(month, int32(unsigned(expected.month()))) << date;
        ASSERT_EQ(day, int32(unsigned(expected.day()))) << date;
        int32 back;
        ASSERT_TRUE(Date::tryFromDate(year, month, day, back)) << date;
        ASSERT_EQ(back, date);
    }
}

TEST(DateTest, RoundTripsAcrossWholeRangeAgainstCountingReference) {
    const uint32 seed = 20240517;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32> anyDate(MIN_DATE, MAX_DATE);
    for (int i = 0; i < 200000; i++) {
        int32 date = i < 4 ? (i % 2 ? MAX_DATE - i / 2 : MIN_DATE + i / 2) : anyDate(random);
        int32 year, month, day;
        Date::convert(date, year, month, day);
        ASSERT_EQ(referenceDayNumber(year, month, day), date) << "seed " << seed << " date " << date;
        int32 back;
        ASSERT_TRUE(Date::tryFromDate(year, month, day, back)) << "seed " << seed << " date " << date;
        ASSERT_EQ(back, date) << "seed " << seed;
        std::string text = Date::toString(date);
        ASSERT_TRUE(parse(text, back)) << "seed " << seed << " text " << text;
        ASSERT_EQ(back, date) << "seed " << seed << " text " << text;
    }
}

TEST(DateTest, RepresentableRangeEndsExactlyAtInt32Limits) {
    struct Case {
        int32 year, month, day;
        bool valid;
        int32 date;
    };
    const Case cases[] = {
        {Date::MAX_YEAR, 7, 11, true, MAX_DATE},      {Date::MAX_YEAR, 7, 12, false, 0},
        {Date::MAX_YEAR, 8, 1, false, 0},             {Date::MAX_YEAR + 1, 1, 1, false, 0},
        {Date::MIN_YEAR, 6, 23, true, MIN_DATE},      {Date::MIN_YEAR, 6, 22, false, 0},
        {Date::MIN_YEAR, 5, 31, false, 0},            {Date::MIN_YEAR - 1, 12, 31, false, 0},
        {2019, 2, 29, false, 0},                      {2020, 2, 29, true, 18321},
        {2020, 13, 1, false, 0},                      {2020, 0, 1, false, 0},
        {2020, 4, 31, false, 0},                      {2020, 1, 0, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date::isValid(c.year, c.month, c.day), c.valid) << c.year << "-" << c.month << "-" << c.day;
        int32 result = -7;
        EXPECT_EQ(Date::tryFromDate(c.year, c.month, c.day, result), c.valid);
        EXPECT_EQ(result, c.valid ? c.date : -7);
    }
}

TEST(DateTest, LeapYears) {
    struct Case {
        int32 year;
        bool leap;
    };
    const Case cases[] = {{2000, true}, {1900, false}, {2024, true}, {2023, false},
                          {0, true},    {-4, true},    {-100, false}, {-400, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Date::isLeapYear(c.year), c.leap) << c.year;
    }
}

TEST(DateTest, ParsesTextTable) {
    struct Case {
        const char* text;
        bool strict;
        bool ok;
        int32 date;
        idx_t position; // checked when ok
    };
    const Case cases[] = {
        {"2020-01-01", true, true, 18262, 10},
        {"2020-1-5", true, true, 18266, 8},
        {"2020/01/05", true, true, 18266, 10},
        {"2020 01 05", true, true, 18266, 10},
        {"2020\\01\\05", true, true, 18266, 10},
        {"  \t2020-01-05  \n", true, true, 18266, 16},
        {"1970-01-01", true, true, 0, 10},
        {"44-03-15 (bc)", true, true, -735160, 13},
        {"0044-03-15 (BC)", true, true, -735160, 15},
        {"0001-01-01 (BC)", true, true, -719528, 15},
        {"-43-03-15", true, true, -735160, 9},
        {"0-01-01", true, true, -719528, 7},
        {"5881580-07-11", true, true, MAX_DATE, 13},
        {"-5877641-06-23", true, true, MIN_DATE, 14},
        {"5877642-06-23 (BC)", true, true, MIN_DATE, 18},
        {"000002020-01-01", true, true, 18262, 15},
        {"2020-01-05T10:00", false, true, 18266, 10},
        {"2020-01-05 10:00:00", false, true, 18266, 10},
        {"2020-01-05T10:00", true, false, 0, 0},
        {"2020-01-051", true, false, 0, 0},
        {"2020-01-051", false, false, 0, 0},
        {"2020-01/05", true, false, 0, 0},
        {"2020-01", true, false, 0, 0},
        {"2020-01-", true, false, 0, 0},
        {"2020-", true, false, 0, 0},
        {"2020", true, false, 0, 0},
        {"2020-13-01", true, false, 0, 0},
        {"2019-02-29", true, false, 0, 0},
        {"2020-123-01", true, false, 0, 0},
        {"2020.01.01", true, false, 0, 0},
        {"1000000000-01-01", true, false, 0, 0},
        {"5881580-07-12", true, false, 0, 0},
        {"-5877641-06-22", true, false, 0, 0},
        {"-44-03-15 (BC)", true, false, 0, 0},
        {"0-03-15 (BC)", true, false, 0, 0},
        {"", true, false, 0, 0},
        {"   ", true, false, 0, 0},
        {"-", true, false, 0, 0},
        {"x2020-01-01", true, false, 0, 0},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        idx_t position = 99;
        int32 result = -7;
        bool ok = Date::tryConvertDate(text.data(), text.size(), position, result, c.strict);
        EXPECT_EQ(ok, c.ok) << '"' << text << "\" strict " << c.strict;
        if (ok && c.ok) {
            EXPECT_EQ(result, c.date) << text;
            EXPECT_EQ(position, c.position) << text;
        }
    }
}

TEST(DateTest, ParsingReadsOnlyTheGivenLength) {
    // The bytes after the given length would complete a valid date.
    const char text[] = "2020-01-1512";
    int32 result;
    idx_t position;
    EXPECT_FALSE(Date::tryConvertDate(text, 8, position, result, true));
    ASSERT_TRUE(Date::tryConvertDate(text, 9, position, result, true));
    EXPECT_EQ(result, 18262);
    ASSERT_TRUE(Date::tryConvertDate(text, 10, position, result, true));
    EXPECT_EQ(result, 18276);
    EXPECT_FALSE(Date::tryConvertDate(text, 11, position, result, true));
}

TEST(DateTest, FromStringRaisesParsingErrorNamingText) {
    EXPECT_EQ(Date::fromString("2020-01-01"), 18262);
    try {
        Date::fromString("2020-02-30");
        FAIL() << "no exception";
    } catch (const ParsingException& e) {
        EXPECT_STREQ(e.what(), "Error parsing string to date: 2020-02-30");
    }
}

TEST(DateTest, LengthReplacesYearOfZeroOrBelow) {
    struct Case {
        int32 year;
        int32 expectedYear;
        int32 yearLength;
        bool addBC;
        idx_t length;
    };
    const Case cases[] = {{2024, 2024, 4, false, 10},    {12345, 12345, 5, false, 11}, {0, 1, 4, true, 15},
                          {-43, 44, 4, true, 15},        {-99999, 100000, 6, true, 17},
                          {5881580, 5881580, 7, false, 13}};
    for (const auto& c : cases) {
        int32 parts[3] = {c.year, 6, 7};
        int32 yearLength;
        bool addBC;
        EXPECT_EQ(Date::length(parts, yearLength, addBC), c.length) << c.year;
        EXPECT_EQ(parts[0], c.expectedYear);
        EXPECT_EQ(yearLength, c.yearLength);
        EXPECT_EQ(addBC, c.addBC);
    }
}

TEST(DateTest, EpochConversionsAreExactOrRaise) {
    EXPECT_EQ(Date::epoch(1), 86400);
    EXPECT_EQ(Date::epoch(MIN_DATE), int64(MIN_DATE) * 86400);
    EXPECT_EQ(Date::epochNanoseconds(-1), -86400000000000LL);
    // 2262-04-11 and 1677-09-22 are the last days whose nanosecond count fits 64 bits.
    EXPECT_EQ(Date::epochNanoseconds(106751), 106751 * 86400000000000LL);
    EXPECT_EQ(Date::epochNanoseconds(-106751), -106751 * 86400000000000LL);
    EXPECT_THROW(Date::epochNanoseconds(106752), GenericException);
    EXPECT_THROW(Date::epochNanoseconds(-106752), GenericException);
    EXPECT_THROW(Date::epochNanoseconds(MAX_DATE), GenericException);
}
