#pragma once

#include <array>
#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

// DATE values are signed 32-bit day counts since 1970-01-01 in the proleptic Gregorian
// calendar with astronomical year numbering (year 0 is 1 BC). Every int32 is a valid date.
class Date {
public:
    static constexpr int32 EPOCH_YEAR = 1970;
    static constexpr int32 YEARS_PER_CYCLE = 400;
    static constexpr int32 DAYS_PER_CYCLE = 146097;
    // The calendar dates of the smallest and largest int32 day numbers.
    static constexpr int32 MIN_YEAR = -5877641;
    static constexpr int32 MIN_MONTH = 6;
    static constexpr int32 MIN_DAY = 23;
    static constexpr int32 MAX_YEAR = 5881580;
    static constexpr int32 MAX_MONTH = 7;
    static constexpr int32 MAX_DAY = 11;

    // Indexed by month 1..12; entry 0 is zero.
    static const std::array<int32, 13> NORMAL_DAYS;
    static const std::array<int32, 13> LEAP_DAYS;
    // Entry i: days in the months before month i + 1 (entry 12 is the year's length).
    static const std::array<int32, 13> CUMULATIVE_DAYS;
    static const std::array<int32, 13> CUMULATIVE_LEAP_DAYS;
    // Month 1..12 of each zero-based day of the year.
    static const std::array<uint8, 365> MONTH_PER_DAY_OF_YEAR;
    static const std::array<uint8, 366> LEAP_MONTH_PER_DAY_OF_YEAR;
    // Entry i: days from 1970-01-01 to January 1 of 1970 + i; the last is DAYS_PER_CYCLE.
    static const std::array<int32, 401> CUMULATIVE_YEAR_DAYS;

    static bool isLeapYear(int32 year);
    // A calendar date that exists and lies inside the int32 day range.
    static bool isValid(int32 year, int32 month, int32 day);
    static bool tryFromDate(int32 year, int32 month, int32 day, int32& result);

    static void convert(int32 date, int32& year, int32& month, int32& day);
    // First half of convert: reduces date to its day within one 400-year cycle counted from
    // a year congruent to 1970 (0 .. DAYS_PER_CYCLE - 1), sets year to the calendar year and
    // yearOffset to that year's index into CUMULATIVE_YEAR_DAYS.
    static void extractYearOffset(int32& date, int32& year, int32& yearOffset);

    // Reads "[-]Y{1,9}<sep>M{1,2}<sep>D{1,2}[ (BC)]" after optional whitespace; sep is one
    // of ' ', '-', '/', '\'. Strict mode allows only trailing whitespace; otherwise parsing
    // stops after the date (a digit there fails) and position tells where.
    static bool tryConvertDate(const char* text, idx_t length, idx_t& position, int32& result, bool strict);
    // Strict parse of a whole text; raises a parsing error naming the text when it is no date.
    static int32 fromString(const std::string& text);
    static bool parseDoubleDigit(const char* text, idx_t length, idx_t& position, int32& result);

    // parts = {year, month, day}. A year of 0 or below is replaced in parts by 1 - year and
    // addBC is set. Returns the text length that format writes.
    static idx_t length(int32 parts[3], int32& yearLength, bool& addBC);
    static void format(char* buffer, const int32 parts[3], int32 yearLength, bool addBC);
    // The calendar text of any day number, the largest included; callers that print the
    // largest value specially decide so themselves.
    static std::string toString(int32 date);

    // Seconds since the epoch; always fits.
    static int64 epoch(int32 date);
    // Nanoseconds since the epoch; raises a generic error for dates whose nanosecond count
    // does not fit 64 bits (outside 1677-09-22 .. 2262-04-11).
    static int64 epochNanoseconds(int32 date);
};

} // namespace orvane
