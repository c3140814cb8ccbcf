#include "core/timestamp.hpp"

#include <cstring>

#include "core/date.hpp"
#include "core/error_handler.hpp"
#include "core/numeric_helper.hpp"
#include "core/string_utils.hpp"

namespace orvane {

namespace {

constexpr int64 MICROS_PER_MILLI = 1000;
constexpr int64 NANOS_PER_MICRO = 1000;
constexpr int32 MICRO_DIGITS = 6;
constexpr const char* PARSE_ERROR = "Error parsing string to timestamp: ";
constexpr const char* RANGE_ERROR = "Timestamp out of range: ";

int64 checkedProduct(int64 value, int64 factor, const char* what) {
    int64 result;
    if (__builtin_mul_overflow(value, factor, &result)) {
        ErrorHandler::errorGeneric(RANGE_ERROR + std::to_string(value) + " " + what);
    }
    return result;
}

// date * MICROS_PER_DAY + time, which may fit 64 bits even where the product alone does not
// (the earliest timestamps).
bool tryCombine(int32 date, int64 time, int64& result) {
    __int128 micros = static_cast<__int128>(date) * Timestamp::MICROS_PER_DAY + time;
    if (micros < INT64_MIN || micros > INT64_MAX) {
        return false;
    }
    result = static_cast<int64>(micros);
    return true;
}

bool readTwoDigits(const char* text, idx_t length, idx_t& position, int32& result) {
    if (length - position < 2 || text[position] < '0' || text[position] > '9' || text[position + 1] < '0' ||
        text[position + 1] > '9') {
        return false;
    }
    result = (text[position] - '0') * 10 + (text[position + 1] - '0');
    position += 2;
    return true;
}

// "hh:mm:ss[.f{1,6}]" as microseconds since midnight.
bool readTime(const char* text, idx_t length, idx_t& position, int64& time) {
    int32 hour, minute, second;
    if (!readTwoDigits(text, length, position, hour) || position >= length || text[position++] != ':' ||
        !readTwoDigits(text, length, position, minute) || position >= length || text[position++] != ':' ||
        !readTwoDigits(text, length, position, second)) {
        return false;
    }
    if (hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    int64 micros = 0;
    if (position < length && text[position] == '.') {
        position++;
        int32 digits = 0;
        for (; position < length && text[position] >= '0' && text[position] <= '9'; position++, digits++) {
            if (digits == MICRO_DIGITS) {
                return false;
            }
            micros = micros * 10 + (text[position] - '0');
        }
        if (digits == 0) {
            return false;
        }
        micros *= NumericHelper::POWERS_OF_TEN[MICRO_DIGITS - digits];
    }
    time = hour * Timestamp::MICROS_PER_HOUR + minute * Timestamp::MICROS_PER_MINUTE +
           second * Timestamp::MICROS_PER_SECOND + micros;
    return true;
}

} // namespace

int64 Timestamp::fromEpochMs(int64 milliseconds) {
    return checkedProduct(milliseconds, MICROS_PER_MILLI, "milliseconds");
}

int64 Timestamp::fromEpochNano(int64 nanoseconds) { return nanoseconds / NANOS_PER_MICRO; }

int64 Timestamp::fromEpochMicroSeconds(int64 microseconds) { return microseconds; }

int64 Timestamp::getEpochNanoSeconds(int64 timestamp) {
    return checkedProduct(timestamp, NANOS_PER_MICRO, "microseconds as nanoseconds");
}

int64 Timestamp::fromDatetime(int32 date) {
    int64 result;
    if (!tryCombine(date, 0, result)) {
        ErrorHandler::errorGeneric(RANGE_ERROR + Date::toString(date));
    }
    return result;
}

int32 Timestamp::getDate(int64 timestamp) {
    int64 days = timestamp / MICROS_PER_DAY;
    if (timestamp % MICROS_PER_DAY < 0) {
        days--;
    }
    return static_cast<int32>(days);
}

int64 Timestamp::getTime(int64 timestamp) {
    int64 time = timestamp % MICROS_PER_DAY;
    return time < 0 ? time + MICROS_PER_DAY : time;
}

void Timestamp::convert(int64 timestamp, int32& date, int64& time) {
    date = getDate(timestamp);
    time = getTime(timestamp);
}

void Timestamp::convert(int64 time, int32& hour, int32& minute, int32& second, int32& microsecond) {
    hour = static_cast<int32>(time / MICROS_PER_HOUR);
    time -= hour * MICROS_PER_HOUR;
    minute = static_cast<int32>(time / MICROS_PER_MINUTE);
    time -= minute * MICROS_PER_MINUTE;
    second = static_cast<int32>(time / MICROS_PER_SECOND);
    microsecond = static_cast<int32>(time - second * MICROS_PER_SECOND);
}

bool Timestamp::tryConvertTimestamp(const char* text, idx_t length, int64& result) {
    idx_t position;
    int32 date;
    if (!Date::tryConvertDate(text, length, position, date, false)) {
        return false;
    }
    int64 time = 0;
    bool timeRequired = false;
    if (position < length && text[position] == 'T') {
        position++;
        timeRequired = true;
    } else {
        while (position < length && StringUtils::characterIsSpace(text[position])) {
            position++;
        }
    }
    if (position < length || timeRequired) {
        if (!readTime(text, length, position, time)) {
            return false;
        }
        while (position < length && StringUtils::characterIsSpace(text[position])) {
            position++;
        }
        if (position < length) {
            return false;
        }
    }
    return tryCombine(date, time, result);
}

int64 Timestamp::fromString(const std::string& text) {
    int64 result;
    if (!tryConvertTimestamp(text.data(), text.size(), result)) {
        ErrorHandler::errorParsing(PARSE_ERROR + text);
    }
    return result;
}

int32 Timestamp::formatMicros(int32 microseconds, char buffer[6]) {
    for (int32 i = MICRO_DIGITS - 1; i >= 0; i--) {
        buffer[i] = static_cast<char>('0' + microseconds % 10);
        microseconds /= 10;
    }
    int32 trailingZeros = 0;
    while (trailingZeros < MICRO_DIGITS - 1 && buffer[MICRO_DIGITS - 1 - trailingZeros] == '0') {
        trailingZeros++;
    }
    return trailingZeros;
}

int32 Timestamp::length(const int32 parts[4], char microBuffer[6]) {
    if (parts[3] == 0) {
        return 8;
    }
    return 9 + MICRO_DIGITS - formatMicros(parts[3], microBuffer);
}

void Timestamp::formatTwoDigits(char* buffer, int32 value) {
    std::memcpy(buffer, NumericHelper::digits + 2 * value, 2);
}

void Timestamp::format(char* buffer, idx_t length, const int32 parts[4], const char microBuffer[6]) {
    formatTwoDigits(buffer, parts[0]);
    buffer[2] = ':';
    formatTwoDigits(buffer + 3, parts[1]);
    buffer[5] = ':';
    formatTwoDigits(buffer + 6, parts[2]);
    if (length >= 9) {
        buffer[8] = '.';
        std::memcpy(buffer + 9, microBuffer, length - 9);
    }
}

std::string Timestamp::toString(int64 timestamp) {
    int32 date;
    int64 time;
    convert(timestamp, date, time);
    int32 dateParts[3];
    Date::convert(date, dateParts[0], dateParts[1], dateParts[2]);
    int32 timeParts[4];
    convert(time, timeParts[0], timeParts[1], timeParts[2], timeParts[3]);
    int32 yearLength;
    bool addBC;
    idx_t dateLength = Date::length(dateParts, yearLength, addBC);
    char microBuffer[MICRO_DIGITS];
    idx_t timeLength = length(timeParts, microBuffer);
    std::string text(dateLength + 1 + timeLength, '\0');
    Date::format(text.data(), dateParts, yearLength, addBC);
    text[dateLength] = ' ';
    format(text.data() + dateLength + 1, timeLength, timeParts, microBuffer);
    return text;
}

} // namespace orvane
