#pragma once

#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

// TIMESTAMP values are signed 64-bit microsecond counts since 1970-01-01 00:00:00, without
// time zone. The date part is the floor of the count over a day, the time part the rest.
class Timestamp {
public:
    static constexpr int64 MICROS_PER_SECOND = 1000000;
    static constexpr int64 MICROS_PER_MINUTE = 60 * MICROS_PER_SECOND;
    static constexpr int64 MICROS_PER_HOUR = 60 * MICROS_PER_MINUTE;
    static constexpr int64 MICROS_PER_DAY = 24 * MICROS_PER_HOUR;

    // Conversions that can leave the 64-bit range raise a generic error instead of wrapping.
    static int64 fromEpochMs(int64 milliseconds);
    // Truncates toward zero.
    static int64 fromEpochNano(int64 nanoseconds);
    static int64 fromEpochMicroSeconds(int64 microseconds);
    static int64 getEpochNanoSeconds(int64 timestamp);
    // Midnight of the day.
    static int64 fromDatetime(int32 date);

    static int32 getDate(int64 timestamp);
    // Microseconds since midnight, 0 .. MICROS_PER_DAY - 1.
    static int64 getTime(int64 timestamp);
    static void convert(int64 timestamp, int32& date, int64& time);
    static void convert(int64 time, int32& hour, int32& minute, int32& second, int32& microsecond);

    // Reads "<date>[(' '+|'T')hh:mm:ss[.f{1,6}]]" with optional surrounding whitespace, the
    // date as Date::tryConvertDate reads it (a date alone is midnight). Fails without raising
    // on malformed text and on values outside the 64-bit range.
    static bool tryConvertTimestamp(const char* text, idx_t length, int64& result);
    // As tryConvertTimestamp; raises a parsing error naming the text when it is no timestamp.
    static int64 fromString(const std::string& text);

    // parts = {hour, minute, second, microsecond}. Returns the length of the time text: 8
    // without microseconds, else 9 plus the significant digits of the six written into
    // microBuffer.
    static int32 length(const int32 parts[4], char microBuffer[6]);
    // Writes the six zero-padded digits; returns the number of trailing zeros (0 .. 5).
    static int32 formatMicros(int32 microseconds, char buffer[6]);
    static void format(char* buffer, idx_t length, const int32 parts[4], const char microBuffer[6]);
    static void formatTwoDigits(char* buffer, int32 value);
    // The date text, a blank and the time text, for every value including the largest;
    // callers that print the largest value specially decide so themselves.
    static std::string toString(int64 timestamp);
};

} // namespace orvane
