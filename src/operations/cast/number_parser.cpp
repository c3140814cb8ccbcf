#include "operations/cast/number_parser.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/string_utils.hpp"
#include "operations/cast/cast_rules.hpp"

namespace orvane {

namespace {

// Exponents are saturated here: far beyond any that changes a result, far from overflow.
constexpr int64 EXPONENT_LIMIT = 1000000000000000LL;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a well-formed number text.
struct NumberText {
    bool negative = false;
    // Sign (when '-') through the last character of the number, spaces trimmed.
    const char* begin = nullptr;
    const char* end = nullptr;
    const char* integerDigits = nullptr;
    uint64 integerCount = 0;
    const char* fractionDigits = nullptr;
    uint64 fractionCount = 0;
    bool hasPoint = false;
    int64 exponent = 0;

    uint64 digitCount() const { return integerCount + fractionCount; }
    // Digit i of the integer digits followed by the fraction digits.
    int digit(uint64 i) const {
        return (i < integerCount ? integerDigits[i] : fractionDigits[i - integerCount]) - '0';
    }
};

const char* skipDigits(const char* p, const char* end) {
    while (p < end && isDigit(*p)) {
        p++;
    }
    return p;
}

bool scanExponent(const char*& p, const char* end, int64& exponent) {
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        p++;
    }
    const char* digits = p;
    int64 magnitude = 0;
    for (; p < end && isDigit(*p); p++) {
        magnitude = magnitude >= EXPONENT_LIMIT ? EXPONENT_LIMIT : magnitude * 10 + (*p - '0');
    }
    exponent = negative ? -magnitude : magnitude;
    return p != digits;
}

bool scanNumber(const char* text, uint64 length, NumberText& number) {
    const char* p = text;
    const char* end = text + length;
    while (p < end && StringUtils::characterIsSpace(*p)) {
        p++;
    }
    if (p < end && (*p == '+' || *p == '-')) {
        number.negative = *p == '-';
        p++;
    }
    number.begin = number.negative ? p - 1 : p;
    number.integerDigits = p;
    p = skipDigits(p, end);
    number.integerCount = static_cast<uint64>(p - number.integerDigits);
    if (p < end && *p == '.') {
        number.hasPoint = true;
        number.fractionDigits = ++p;
        p = skipDigits(p, end);
        number.fractionCount = static_cast<uint64>(p - number.fractionDigits);
    }
    if (number.digitCount() == 0) {
        return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (!scanExponent(p, end, number.exponent)) {
            return false;
        }
    }
    number.end = p;
    while (p < end && StringUtils::characterIsSpace(*p)) {
        p++;
    }
    return p == end;
}

// Decimal exponent of the first non-zero digit (0 for "1", -1 for "0.1"); the number is not 0.
int64 leadingExponent(const NumberText& number) {
    uint64 first = 0;
    while (number.digit(first) == 0) {
        first++;
    }
    return static_cast<int64>(number.integerCount) - static_cast<int64>(first) - 1 + number.exponent;
}

bool allDigitsZero(const NumberText& number) {
    for (uint64 i = 0; i < number.digitCount(); i++) {
        if (number.digit(i) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

template <class T>
bool tryParseInteger(const char* text, uint64 length, T& out) {
    NumberText number;
    if (!scanNumber(text, length, number) || number.hasPoint) {
        return false;
    }
    uint64 magnitude = 0;
    constexpr uint64 LARGEST = std::numeric_limits<uint64>::max();
    for (uint64 i = 0; i < number.integerCount; i++) {
        const uint64 digit = static_cast<uint64>(number.digit(i));
        if (magnitude > (LARGEST - digit) / 10) {
            return false;
        }
        magnitude = magnitude * 10 + digit;
    }
    for (int64 e = number.exponent; e > 0 && magnitude != 0; e--) {
        if (magnitude > LARGEST / 10) {
            return false;
        }
        magnitude *= 10;
    }
    for (int64 e = number.exponent; e < 0 && magnitude != 0; e++) {
        magnitude /= 10;
    }
    const int128 value = number.negative ? -static_cast<int128>(magnitude) : static_cast<int128>(magnitude);
    if (value < static_cast<int128>(std::numeric_limits<T>::min()) ||
        value > static_cast<int128>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}

template <class T>
bool tryParseFloating(const char* text, uint64 length, T& out) {
    NumberText number;
    if (!scanNumber(text, length, number)) {
        return false;
    }
    // The conversion reads a leading '-' but no '+'; the grammar is already checked.
    T value;
    auto [stop, error] = std::from_chars(number.begin, number.end, value, std::chars_format::general);
    if (stop != number.end) {
        return false;
    }
    if (error == std::errc::result_out_of_range) {
        // Too small for the type rounds to zero; too large fails.
        if (allDigitsZero(number) || leadingExponent(number) >= 0) {
            return false;
        }
        value = number.negative ? -T(0) : T(0);
    } else if (error != std::errc()) {
        return false;
    }
    if (!std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

template <class T>
bool tryParseDecimal(const char* text, uint64 length, int32 scale, int64 limit, T& out) {
    NumberText number;
    if (!scanNumber(text, length, number)) {
        return false;
    }
    // The first `kept` digits form the stored integer; digit `kept`, if any, rounds it.
    const int64 kept = static_cast<int64>(number.integerCount) + number.exponent + scale;
    const uint64 available = number.digitCount();
    uint64 magnitude = 0;
    const uint64 upper = static_cast<uint64>(limit);
    auto appendDigit = [&](uint64 digit) {
        if (magnitude > (upper - digit) / 10) {
            return false;
        }
        magnitude = magnitude * 10 + digit;
        return true;
    };
    for (uint64 i = 0; kept > 0 && i < available && i < static_cast<uint64>(kept); i++) {
        if (!appendDigit(static_cast<uint64>(number.digit(i)))) {
            return false;
        }
    }
    for (int64 padding = kept - static_cast<int64>(available); padding > 0 && magnitude != 0; padding--) {
        if (!appendDigit(0)) {
            return false;
        }
    }
    if (kept >= 0 && static_cast<uint64>(kept) < available && number.digit(static_cast<uint64>(kept)) >= 5) {
        magnitude++;
    }
    const int128 value = number.negative ? -static_cast<int128>(magnitude) : static_cast<int128>(magnitude);
    return tryStoreDecimal(value, limit, out);
}

bool tryParseBoolean(const char* text, uint64 length, uint8& out) {
    const char* begin = text;
    const char* end = text + length;
    while (begin < end && StringUtils::characterIsSpace(*begin)) {
        begin++;
    }
    while (end > begin && StringUtils::characterIsSpace(end[-1])) {
        end--;
    }
    auto equalsWord = [&](const char* word, uint64 wordLength) {
        if (static_cast<uint64>(end - begin) != wordLength) {
            return false;
        }
        for (uint64 i = 0; i < wordLength; i++) {
            if (StringUtils::characterToLower(begin[i]) != word[i]) {
                return false;
            }
        }
        return true;
    };
    if (equalsWord("true", 4) || equalsWord("1", 1)) {
        out = 1;
        return true;
    }
    if (equalsWord("false", 5) || equalsWord("0", 1)) {
        out = 0;
        return true;
    }
    return false;
}

template bool tryParseInteger<int8>(const char*, uint64, int8&);
template bool tryParseInteger<int16>(const char*, uint64, int16&);
template bool tryParseInteger<int32>(const char*, uint64, int32&);
template bool tryParseInteger<int64>(const char*, uint64, int64&);
template bool tryParseInteger<uint8>(const char*, uint64, uint8&);
template bool tryParseInteger<uint16>(const char*, uint64, uint16&);
template bool tryParseInteger<uint32>(const char*, uint64, uint32&);
template bool tryParseInteger<uint64>(const char*, uint64, uint64&);
template bool tryParseFloating<float>(const char*, uint64, float&);
template bool tryParseFloating<double>(const char*, uint64, double&);
template bool tryParseDecimal<int16>(const char*, uint64, int32, int64, int16&);
template bool tryParseDecimal<int32>(const char*, uint64, int32, int64, int32&);
template bool tryParseDecimal<int64>(const char*, uint64, int32, int64, int64&);

} // namespace orvane
