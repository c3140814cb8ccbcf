#pragma once

#include <charconv>
#include <type_traits>

#include "core/numeric_helper.hpp"
#include "core/numeric_types.hpp"

namespace orvane {

// How numbers are written as text. Lengths are computed first so a caller reserves each text
// once at its final size and writes it in place; nothing here allocates.

// Writes the decimal digits of magnitude so that they end just before `end`, two digits per
// step from the digit-pair table; returns the position of the first digit.
inline char* writeDigitsBackward(uint64 magnitude, char* end) {
    while (magnitude >= 100) {
        const uint64 pair = (magnitude % 100) * 2;
        magnitude /= 100;
        *--end = NumericHelper::digits[pair + 1];
        *--end = NumericHelper::digits[pair];
    }
    if (magnitude >= 10) {
        *--end = NumericHelper::digits[magnitude * 2 + 1];
        *--end = NumericHelper::digits[magnitude * 2];
    } else {
        *--end = static_cast<char>('0' + magnitude);
    }
    return end;
}

// The magnitude of an integer as an unsigned 64-bit number; exact for every minimum.
template <class S>
constexpr uint64 integerMagnitude(S value) {
    static_assert(std::is_integral_v<S>);
    if constexpr (std::is_signed_v<S>) {
        return value < 0 ? uint64(0) - static_cast<uint64>(value) : static_cast<uint64>(value);
    } else {
        return value;
    }
}

// Length of the decimal text of an integer: its digits and a '-' for a negative value.
template <class S>
constexpr uint32 integerTextLength(S value) {
    return static_cast<uint32>(NumericHelper::unsignedLength<uint64>(integerMagnitude(value))) + (value < 0 ? 1 : 0);
}

// Writes the text of integerTextLength(value) characters into out.
template <class S>
void writeIntegerText(S value, char* out, uint32 length) {
    char* first = writeDigitsBackward(integerMagnitude(value), out + length);
    if (value < 0) {
        first[-1] = '-';
    }
}

// Length of the text of a DECIMAL storage value with the given scale: the sign, at least one
// digit before the point, the point and exactly `scale` digits after it.
template <class S>
constexpr uint32 decimalTextLength(S value, int32 scale) {
    const uint32 sign = value < 0 ? 1 : 0;
    const uint32 digits = static_cast<uint32>(NumericHelper::unsignedLength<uint64>(integerMagnitude(value)));
    if (scale == 0) {
        return digits + sign;
    }
    const uint32 withPoint = digits + sign + 1;
    const uint32 withLeadingZero = static_cast<uint32>(scale) + sign + 2;
    return withPoint > withLeadingZero ? withPoint : withLeadingZero;
}

// Writes the text of decimalTextLength(value, scale) characters into out.
template <class S>
void writeDecimalText(S value, int32 scale, char* out, uint32 length) {
    const uint64 magnitude = integerMagnitude(value);
    if (value < 0) {
        out[0] = '-';
    }
    if (scale == 0) {
        writeDigitsBackward(magnitude, out + length);
        return;
    }
    const uint64 power = static_cast<uint64>(NumericHelper::POWERS_OF_TEN[scale]);
    char* fractionStart = out + length - scale;
    char* fractionDigits = writeDigitsBackward(magnitude % power, out + length);
    while (fractionDigits > fractionStart) {
        *--fractionDigits = '0';
    }
    fractionStart[-1] = '.';
    writeDigitsBackward(magnitude / power, fractionStart - 1);
}

// Room for the fixed-point text of any double: 309 integer digits, the sign, the point and
// six decimals.
inline constexpr uint32 FLOATING_TEXT_CAPACITY = 320;

// Writes a floating value in fixed-point notation with six decimals, rounded to nearest
// ("1.500000", "-0.000000", "nan", "inf"); returns the length.
inline uint32 writeFloatingText(double value, char (&buffer)[FLOATING_TEXT_CAPACITY]) {
    auto written = std::to_chars(buffer, buffer + FLOATING_TEXT_CAPACITY, value, std::chars_format::fixed, 6);
    return static_cast<uint32>(written.ptr - buffer);
}

} // namespace orvane
