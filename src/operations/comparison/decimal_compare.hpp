#pragma once

#include <array>
#include <cmath>

#include "core/numeric_helper.hpp"
#include "core/numeric_types.hpp"
#include "operations/comparison/comparison_operators.hpp"

namespace orvane {

// DECIMAL values compare at one scale: the side with the smaller scale (an integer has scale
// 0) is multiplied by 10^difference in 128 bits. Stored values of at most 64 bits times at
// most 10^18 stay below 2^124, so the alignment is exact whatever the storage widths.
struct DecimalAlignment {
    int64 leftFactor = 1;
    int64 rightFactor = 1;

    static DecimalAlignment forScales(int32 leftScale, int32 rightScale) {
        DecimalAlignment alignment;
        if (leftScale < rightScale) {
            alignment.leftFactor = NumericHelper::POWERS_OF_TEN[rightScale - leftScale];
        } else {
            alignment.rightFactor = NumericHelper::POWERS_OF_TEN[leftScale - rightScale];
        }
        return alignment;
    }
};

// Orders value / 10^scale against number exactly (scale 0 to 18). With number = M * 2^E
// (M an integer of at most 53 bits), the question is value against M * 5^scale *
// 2^(E + scale), whose odd part fits in 128 bits; the power of two is applied by an exact
// shift or decided by magnitude alone.
inline Order compareDecimalWithDouble(int64 value, int32 scale, double number) {
    static constexpr auto POWERS_OF_FIVE = [] {
        std::array<int64, 19> powers{};
        powers[0] = 1;
        for (uint64 i = 1; i < powers.size(); i++) {
            powers[i] = powers[i - 1] * 5;
        }
        return powers;
    }();
    if (std::isnan(number)) {
        return Order::UNORDERED;
    }
    if (std::isinf(number)) {
        return number > 0 ? Order::LESS : Order::GREATER;
    }
    auto orderOf = [](__int128 left, __int128 right) {
        return left < right ? Order::LESS : left > right ? Order::GREATER : Order::EQUAL;
    };
    int exponent = 0;
    const double fraction = std::frexp(number, &exponent);
    const auto mantissa = static_cast<int64>(std::ldexp(fraction, 53));
    const __int128 scaled = static_cast<__int128>(mantissa) * POWERS_OF_FIVE[scale];
    const int shift = exponent - 53 + scale;
    const __int128 left = value;
    if (scaled == 0) {
        return orderOf(left, 0);
    }
    // |value| <= 2^63, |scaled| < 2^95.
    if (shift >= 0) {
        constexpr __int128 TWO_TO_64 = static_cast<__int128>(1) << 64;
        if (shift >= 64 || scaled >= TWO_TO_64 || scaled <= -TWO_TO_64) {
            return scaled > 0 ? Order::LESS : Order::GREATER;
        }
        return orderOf(left, scaled * (static_cast<__int128>(1) << shift));
    }
    const int down = -shift;
    if (down >= 96) {
        // 0 < |scaled / 2^down| < 1/2: only a zero value is decided by its sign.
        if (value != 0) {
            return value > 0 ? Order::GREATER : Order::LESS;
        }
        return scaled > 0 ? Order::LESS : Order::GREATER;
    }
    // floor(scaled / 2^down) and the remainder, which is zero exactly when the quotient is exact.
    const __int128 quotient = scaled >> down;
    const bool exact = (scaled - quotient * (static_cast<__int128>(1) << down)) == 0;
    if (left != quotient) {
        return orderOf(left, quotient);
    }
    return exact ? Order::EQUAL : Order::LESS;
}

} // namespace orvane
