#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "core/exception.hpp"
#include "core/timestamp.hpp"

using namespace orvane;

namespace {

constexpr int64 MIN_TIMESTAMP = std::numeric_limits<int64>::min();
constexpr int64 MAX_TIMESTAMP = std::numeric_limits<int64>::max();
constexpr int64 DAY = Timestamp::MICROS_PER_DAY;

} // namespace

TEST(TimestampTest, PrintsDateAndTimeText) {
    struct Case {
        int64 timestamp;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01 00:00:00"},
        {1, "1970-01-01 00:00:00.000001"},
        {1500000, "1970-01-01 00:00:01.5"},
        {1234, "1970-01-01 00:00:00.001234"},
        {-1, "1969-12-31 23:59:59.999999"},
        {DAY, "1970-01-02 00:00:00"},
        {18262 * DAY + 13 * Timestamp::MICROS_PER_HOUR + 45 * Timestamp::MICROS_PER_MINUTE + 7500000,
         "2020-01-01 13:45:07.5"},
        {-719528 * DAY, "0001-01-01 (BC) 00:00:00"},
        {MAX_TIMESTAMP, "294247-01-10 04:00:54.775807"},
        {MIN_TIMESTAMP, "290309-12-21 (BC) 19:59:05.224192"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Timestamp::toString(c.timestamp), c.text) << c.timestamp;
    }
}

TEST(TimestampTest, TimeTextLengthCountsSignificantMicroDigits) {
    struct Case {
        int32 microsecond;
        int32 length;
        const char* text;
    };
    const Case cases[] = {{0, 8, "00:00:00"},         {1, 15, "00:00:00.000001"}, {500000, 10, "00:00:00.5"},
                          {120, 14, "00:00:00.00012"}, {999999, 15, "00:00:00.999999"}};
    for (const auto& c : cases) {
        int32 parts[4] = {0, 0, 0, c.microsecond};
        char micros[6];
        int32 length = Timestamp::length(parts, micros);
        ASSERT_EQ(length, c.length) << c.microsecond;
        std::string text(length, '#');
        Timestamp::format(text.data(), length, parts, micros);
        EXPECT_EQ(text, c.text);
    }
}

TEST(TimestampTest, DatePartRoundsDownAndTimePartStaysInDay) {
    struct Case {
        int64 timestamp;
        int32 date;
        int64 time;
    };
    const Case cases[] = {{0, 0, 0},
                          {-1, -1, DAY - 1},
                          {DAY, 1, 0},
                          {-DAY, -1, 0},
                          {-DAY - 1, -2, DAY - 1},
                          {MAX_TIMESTAMP, 106751991, 14454775807},
                          {MIN_TIMESTAMP, -106751992, 71945224192}};
    for (const auto& c : cases) {
        EXPECT_EQ(Timestamp::getDate(c.timestamp), c.date) << c.timestamp;
        EXPECT_EQ(Timestamp::getTime(c.timestamp), c.time) << c.timestamp;
    }
    int32 hour, minute, second, microsecond;
    Timestamp::convert(DAY - 1, hour, minute, second, microsecond);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 59);
    EXPECT_EQ(second, 59);
    EXPECT_EQ(microsecond, 999999);
}

TEST(TimestampTest, EpochConversionsAreExactOrRaise) {
    EXPECT_EQ(Timestamp::fromEpochNano(-1999), -1);
    EXPECT_EQ(Timestamp::fromEpochNano(1999), 1);
    EXPECT_EQ(Timestamp::fromEpochNano(MIN_TIMESTAMP), MIN_TIMESTAMP / 1000);
    EXPECT_EQ(Timestamp::fromEpochMicroSeconds(-5), -5);
    EXPECT_EQ(Timestamp::fromEpochMs(-3), -3000);
    EXPECT_EQ(Timestamp::getEpochNanoSeconds(-7), -7000);
    EXPECT_EQ(Timestamp::fromDatetime(-1), -DAY);
    // The first and last days whose midnight fits 64 bits.
    EXPECT_EQ(Timestamp::fromDatetime(106751991), 106751991 * DAY);
    EXPECT_EQ(Timestamp::fromDatetime(-106751991), -106751991 * DAY);

    EXPECT_THROW(Timestamp::fromEpochMs(MAX_TIMESTAMP / 1000 + 1), GenericException);
    EXPECT_THROW(Timestamp::fromEpochMs(MIN_TIMESTAMP / 1000 - 1), GenericException);
    EXPECT_THROW(Timestamp::getEpochNanoSeconds(MAX_TIMESTAMP / 1000 + 1), GenericException);
    EXPECT_THROW(Timestamp::fromDatetime(106751992), GenericException);
    EXPECT_THROW(Timestamp::fromDatetime(-106751992), GenericException);
    EXPECT_THROW(Timestamp::fromDatetime(std::numeric_limits<int32>::max()), GenericException);
}

TEST(TimestampTest, ParsesTextTable) {
    constexpr int64 HOUR = Timestamp::MICROS_PER_HOUR;
    constexpr int64 MINUTE = Timestamp::MICROS_PER_MINUTE;
    constexpr int64 SECOND = Timestamp::MICROS_PER_SECOND;
    const int64 jan1 = 18262 * DAY;
    struct Case {
        const char* text;
        bool ok;
        int64 timestamp;
    };
    const Case cases[] = {
        {"2020-01-01", true, jan1},
        {"2020-01-01 10:00:00", true, jan1 + 10 * HOUR},
        {"2020-01-01T10:00:00", true, jan1 + 10 * HOUR},
        {"  2020-01-01   23:59:59.123456 \n", true, jan1 + 23 * HOUR + 59 * MINUTE + 59 * SECOND + 123456},
        {"2020-01-01 00:00:00.5", true, jan1 + 500000},
        {"2020/1/1 00:00:01", true, jan1 + SECOND},
        {"1969-12-31 23:59:59.999999", true, -1},
        {"0001-01-01 (BC) 00:00:00", true, -719528 * DAY},
        {"294247-01-10 04:00:54.775807", true, MAX_TIMESTAMP},
        {"290309-12-21 (BC) 19:59:05.224192", true, MIN_TIMESTAMP},
        {"294247-01-10 04:00:54.775808", false, 0},
        {"290309-12-21 (BC) 19:59:05.224191", false, 0},
        {"5881580-07-11", false, 0},
        {"2020-01-01 24:00:00", false, 0},
        {"2020-01-01 10:60:00", false, 0},
        {"2020-01-01 10:00:60", false, 0},
        {"2020-01-01 10:00", false, 0},
        {"2020-01-01 1:00:00", false, 0},
        {"2020-01-01 10:00:00.", false, 0},
        {"2020-01-01 10:00:00.1234567", false, 0},
        {"2020-01-01 10:00:00x", false, 0},
        {"2020-01-01 10:00:00 x", false, 0},
        {"2020-01-01T", false, 0},
        {"2020-01-01T 10:00:00", false, 0},
        {"2020-01-01x", false, 0},
        {"2020-02-30 10:00:00", false, 0},
        {"", false, 0},
        {"10:00:00", false, 0},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        int64 result = -7;
        bool ok = Timestamp::tryConvertTimestamp(text.data(), text.size(), result);
        EXPECT_EQ(ok, c.ok) << '"' << text << '"';
        if (ok && c.ok) {
            EXPECT_EQ(result, c.timestamp) << text;
        }
    }
}

TEST(TimestampTest, ParsingReadsOnlyTheGivenLength) {
    const char text[] = "2020-01-01 10:00:00.25";
    int64 result;
    EXPECT_FALSE(Timestamp::tryConvertTimestamp(text, 17, result));
    ASSERT_TRUE(Timestamp::tryConvertTimestamp(text, 19, result));
    EXPECT_EQ(result, 18262 * DAY + 10 * Timestamp::MICROS_PER_HOUR);
    EXPECT_FALSE(Timestamp::tryConvertTimestamp(text, 20, result));
}

TEST(TimestampTest, FromStringRaisesParsingErrorNamingText) {
    EXPECT_EQ(Timestamp::fromString("1970-01-02 00:00:00"), DAY);
    try {
        Timestamp::fromString("2020-01-01 25:00:00");
        FAIL() << "no exception";
    } catch (const ParsingException& e) {
        EXPECT_STREQ(e.what(), "Error parsing string to timestamp: 2020-01-01 25:00:00");
    }
}

TEST(TimestampTest, PrintedTextParsesBackAcrossWholeRange) {
    const uint32 seed = 7031;
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64> anyTimestamp(MIN_TIMESTAMP, MAX_TIMESTAMP);
    std::uniform_int_distribution<int64> nearEpoch(-400 * 365 * DAY, 400 * 365 * DAY);
    for (int i = 0; i < 100000; i++) {
        int64 timestamp = i == 0 ? MIN_TIMESTAMP : i == 1 ? MAX_TIMESTAMP : i % 2 ? anyTimestamp(random) : nearEpoch(random);
        std::string text = Timestamp::toString(timestamp);
        int64 back;
        ASSERT_TRUE(Timestamp::tryConvertTimestamp(text.data(), text.size(), back)) << "seed " << seed << " " << text;
        ASSERT_EQ(back, timestamp) << "seed " << seed << " " << text;
    }
}
