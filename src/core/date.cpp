#include "core/date.hpp"

#include <algorithm>
#include <cstring>

#include "core/error_handler.hpp"
#include "core/numeric_helper.hpp"
#include "core/string_utils.hpp"

namespace orvane {

namespace {

constexpr bool leapYear(int64 year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

constexpr std::array<int32, 13> monthLengths(bool leap) {
    return {0, 31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

constexpr std::array<int32, 13> cumulativeMonthDays(bool leap) {
    auto lengths = monthLengths(leap);
    std::array<int32, 13> table{};
    for (idx_t month = 1; month <= 12; month++) {
        table[month] = table[month - 1] + lengths[month];
    }
    return table;
}

template <idx_t DAYS>
constexpr std::array<uint8, DAYS> monthPerDayOfYear() {
    auto lengths = monthLengths(DAYS == 366);
    std::array<uint8, DAYS> table{};
    idx_t dayOfYear = 0;
    for (uint8 month = 1; month <= 12; month++) {
        for (int32 d = 0; d < lengths[month]; d++) {
            table[dayOfYear++] = month;
        }
    }
    return table;
}

constexpr std::array<int32, 401> cumulativeYearDays() {
    std::array<int32, 401> table{};
    for (int32 i = 1; i <= 400; i++) {
        table[i] = table[i - 1] + (leapYear(Date::EPOCH_YEAR + i - 1) ? 366 : 365);
    }
    return table;
}

static_assert(cumulativeYearDays()[400] == Date::DAYS_PER_CYCLE, "a 400-year cycle has 146097 days");

// Floor division for a positive divisor.
int64 floorDiv(int64 value, int64 divisor) {
    int64 quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void writeTwoDigits(char* buffer, int32 value) { std::memcpy(buffer, NumericHelper::digits + 2 * value, 2); }

constexpr char BC_SUFFIX[] = " (BC)";
constexpr idx_t BC_SUFFIX_LENGTH = sizeof(BC_SUFFIX) - 1;
constexpr int32 MAX_YEAR_DIGITS = 9;
constexpr int64 NANOSECONDS_PER_DAY = 86400000000000LL;
constexpr int64 SECONDS_PER_DAY = 86400;
constexpr const char* PARSE_ERROR = "Error parsing string to date: ";
constexpr const char* NANOSECOND_RANGE_ERROR = "Date out of range for a nanosecond count: ";

// The " (BC)" suffix: whitespace, '(', 'b' or 'B', 'c' or 'C', ')'.
bool isBcSuffix(const char* text, idx_t length, idx_t position) {
    if (length - position < BC_SUFFIX_LENGTH) {
        return false;
    }
    const char* s = text + position;
    return StringUtils::characterIsSpace(s[0]) && s[1] == '(' && StringUtils::characterToLower(s[2]) == 'b' &&
           StringUtils::characterToLower(s[3]) == 'c' && s[4] == ')';
}

} // namespace

const std::array<int32, 13> Date::NORMAL_DAYS = monthLengths(false);
const std::array<int32, 13> Date::LEAP_DAYS = monthLengths(true);
const std::array<int32, 13> Date::CUMULATIVE_DAYS = cumulativeMonthDays(false);
const std::array<int32, 13> Date::CUMULATIVE_LEAP_DAYS = cumulativeMonthDays(true);
const std::array<uint8, 365> Date::MONTH_PER_DAY_OF_YEAR = monthPerDayOfYear<365>();
const std::array<uint8, 366> Date::LEAP_MONTH_PER_DAY_OF_YEAR = monthPerDayOfYear<366>();
const std::array<int32, 401> Date::CUMULATIVE_YEAR_DAYS = cumulativeYearDays();

bool Date::isLeapYear(int32 year) { return leapYear(year); }

bool Date::isValid(int32 year, int32 month, int32 day) {
    if (month < 1 || month > 12 || day < 1 || year < MIN_YEAR || year > MAX_YEAR) {
        return false;
    }
    if (day > (isLeapYear(year) ? LEAP_DAYS[month] : NORMAL_DAYS[month])) {
        return false;
    }
    if (year == MIN_YEAR && (month < MIN_MONTH || (month == MIN_MONTH && day < MIN_DAY))) {
        return false;
    }
    if (year == MAX_YEAR && (month > MAX_MONTH || (month == MAX_MONTH && day > MAX_DAY))) {
        return false;
    }
    return true;
}

bool Date::tryFromDate(int32 year, int32 month, int32 day, int32& result) {
    if (!isValid(year, month, day)) {
        return false;
    }
    // 64-bit throughout: the cycle count times the cycle length exceeds int32 near the ends.
    int64 yearsFromEpoch = int64(year) - EPOCH_YEAR;
    int64 cycles = floorDiv(yearsFromEpoch, YEARS_PER_CYCLE);
    int64 yearInCycle = yearsFromEpoch - cycles * YEARS_PER_CYCLE;
    const auto& cumulative = isLeapYear(year) ? CUMULATIVE_LEAP_DAYS : CUMULATIVE_DAYS;
    int64 days = cycles * DAYS_PER_CYCLE + CUMULATIVE_YEAR_DAYS[yearInCycle] + cumulative[month - 1] + day - 1;
    result = static_cast<int32>(days);
    return true;
}

void Date::extractYearOffset(int32& date, int32& year, int32& yearOffset) {
    int64 cycles = floorDiv(date, DAYS_PER_CYCLE);
    int32 dayInCycle = static_cast<int32>(int64(date) - cycles * DAYS_PER_CYCLE);
    int32 offset = dayInCycle / 365;
    while (dayInCycle < CUMULATIVE_YEAR_DAYS[offset]) {
        offset--;
    }
    date = dayInCycle;
    year = static_cast<int32>(EPOCH_YEAR + cycles * YEARS_PER_CYCLE + offset);
    yearOffset = offset;
}

void Date::convert(int32 date, int32& year, int32& month, int32& day) {
    int32 dayInCycle = date;
    int32 yearOffset;
    extractYearOffset(dayInCycle, year, yearOffset);
    int32 dayOfYear = dayInCycle - CUMULATIVE_YEAR_DAYS[yearOffset];
    bool leap = CUMULATIVE_YEAR_DAYS[yearOffset + 1] - CUMULATIVE_YEAR_DAYS[yearOffset] == 366;
    month = leap ? LEAP_MONTH_PER_DAY_OF_YEAR[dayOfYear] : MONTH_PER_DAY_OF_YEAR[dayOfYear];
    day = dayOfYear - (leap ? CUMULATIVE_LEAP_DAYS : CUMULATIVE_DAYS)[month - 1] + 1;
}

bool Date::parseDoubleDigit(const char* text, idx_t length, idx_t& position, int32& result) {
    if (position >= length || !isDigit(text[position])) {
        return false;
    }
    result = text[position++] - '0';
    if (position < length && isDigit(text[position])) {
        result = result * 10 + (text[position++] - '0');
    }
    return true;
}

bool Date::tryConvertDate(const char* text, idx_t length, idx_t& position, int32& result, bool strict) {
    position = 0;
    while (position < length && StringUtils::characterIsSpace(text[position])) {
        position++;
    }
    if (position >= length) {
        return false;
    }
    bool negative = false;
    if (text[position] == '-') {
        negative = true;
        position++;
    }
    if (position >= length || !isDigit(text[position])) {
        return false;
    }
    int32 year = 0;
    for (int32 digits = 0; position < length && isDigit(text[position]); digits++) {
        if (digits == MAX_YEAR_DIGITS) {
            return false;
        }
        year = year * 10 + (text[position++] - '0');
    }
    if (position >= length) {
        return false;
    }
    char separator = text[position++];
    if (separator != ' ' && separator != '-' && separator != '/' && separator != '\\') {
        return false;
    }
    int32 month;
    if (position >= length || !parseDoubleDigit(text, length, position, month)) {
        return false;
    }
    if (position >= length || text[position] != separator) {
        return false;
    }
    position++;
    int32 day;
    if (position >= length || !parseDoubleDigit(text, length, position, day)) {
        return false;
    }
    if (isBcSuffix(text, length, position)) {
        if (negative || year == 0) {
            return false;
        }
        year = 1 - year;
        position += BC_SUFFIX_LENGTH;
    } else if (negative) {
        year = -year;
    }
    if (strict) {
        while (position < length && StringUtils::characterIsSpace(text[position])) {
            position++;
        }
        if (position < length) {
            return false;
        }
    } else if (position < length && isDigit(text[position])) {
        return false;
    }
    return tryFromDate(year, month, day, result);
}

int32 Date::fromString(const std::string& text) {
    idx_t position;
    int32 result;
    if (!tryConvertDate(text.data(), text.size(), position, result, true)) {
        ErrorHandler::errorParsing(PARSE_ERROR + text);
    }
    return result;
}

idx_t Date::length(int32 parts[3], int32& yearLength, bool& addBC) {
    addBC = parts[0] <= 0;
    if (addBC) {
        parts[0] = 1 - parts[0];
    }
    yearLength = std::max(4, NumericHelper::unsignedLength(static_cast<uint32>(parts[0])));
    return yearLength + 6 + (addBC ? BC_SUFFIX_LENGTH : 0);
}

void Date::format(char* buffer, const int32 parts[3], int32 yearLength, bool addBC) {
    uint32 year = static_cast<uint32>(parts[0]);
    for (int32 i = yearLength - 1; i >= 0; i--) {
        buffer[i] = static_cast<char>('0' + year % 10);
        year /= 10;
    }
    char* rest = buffer + yearLength;
    rest[0] = '-';
    writeTwoDigits(rest + 1, parts[1]);
    rest[3] = '-';
    writeTwoDigits(rest + 4, parts[2]);
    if (addBC) {
        std::memcpy(rest + 6, BC_SUFFIX, BC_SUFFIX_LENGTH);
    }
}

std::string Date::toString(int32 date) {
    int32 parts[3];
    convert(date, parts[0], parts[1], parts[2]);
    int32 yearLength;
    bool addBC;
    std::string text(length(parts, yearLength, addBC), '\0');
    format(text.data(), parts, yearLength, addBC);
    return text;
}

int64 Date::epoch(int32 date) { return int64(date) * SECONDS_PER_DAY; }

int64 Date::epochNanoseconds(int32 date) {
    int64 result;
    if (__builtin_mul_overflow(int64(date), NANOSECONDS_PER_DAY, &result)) {
        ErrorHandler::errorGeneric(NANOSECOND_RANGE_ERROR + toString(date));
    }
    return result;
}

} // namespace orvane
