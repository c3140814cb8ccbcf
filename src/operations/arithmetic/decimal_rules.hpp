#pragma once

#include <cmath>
#include <type_traits>

#include "core/float_to_integer.hpp"
#include "core/numeric_helper.hpp"
#include "core/numeric_types.hpp"

namespace orvane {

// DECIMAL values in arithmetic. A DECIMAL of scale k stores value × 10^k as a signed integer of
// its storage width; an operand that is not DECIMAL has scale 0. Scales lie in 0..18, so every
// factor between two of them is an entry of NumericHelper::POWERS_OF_TEN; the switches refuse
// other scales before a kernel runs.

__extension__ using int128 = __int128;
__extension__ using uint128 = unsigned __int128;

inline constexpr int32 MAX_ARITHMETIC_SCALE = 18;

inline bool arithmeticScaleSupported(int32 scale) {
    return scale >= 0 && scale <= MAX_ARITHMETIC_SCALE;
}

// 10^k in 128 bits, for the shifts of DECIMAL products and quotients, which reach 10^36 when
// two scales of 18 meet; k stays within 0..38, the powers below 2^127.
inline int128 wideTenPower(int32 k) {
    int128 power = 1;
    for (int32 i = 0; i < k; i++) {
        power *= 10;
    }
    return power;
}

// The factor that takes a stored integer from one scale to another: a multiplication when the
// scale grows, a truncating division when it shrinks.
struct Rescale {
    int64 multiplier = 1;
    int64 divisor = 1;

    static Rescale between(int32 from, int32 to) {
        Rescale rescale;
        if (to >= from) {
            rescale.multiplier = NumericHelper::POWERS_OF_TEN[to - from];
        } else {
            rescale.divisor = NumericHelper::POWERS_OF_TEN[from - to];
        }
        return rescale;
    }
};

// The whole-number value an operand brings into a DECIMAL result of storage W before it is
// rescaled: integers exactly (a UBIGINT as its 64 bits read as signed), floating values
// truncated toward zero and saturated at 32 bits for 16- and 32-bit storage, at 64 bits for
// 64-bit storage, NaN as 0.
template <class W, class S>
int64 toDecimalInteger(S value) {
    if constexpr (std::is_floating_point_v<S>) {
        using Entry = std::conditional_t<sizeof(W) == 8, int64, int32>;
        return truncateSaturating<Entry>(value);
    } else {
        return static_cast<int64>(value);
    }
}

// Upward rescaling wraps modulo 2^64; downward rescaling truncates toward zero.
inline int64 scaleUp(int64 value, int64 multiplier) {
    return static_cast<int64>(static_cast<uint64>(value) * static_cast<uint64>(multiplier));
}
inline int64 scaleDown(int64 value, int64 divisor) {
    return value / divisor;
}

// An operand's exact value as a 128-bit integer (for products and quotients, which need more
// than 64 bits); floating values truncated toward zero, saturated at the 128-bit range, NaN 0.
template <class S>
int128 toWideInteger(S value) {
    if constexpr (std::is_floating_point_v<S>) {
        if (std::isnan(value)) {
            return 0;
        }
        const S bound = std::ldexp(S(1), 127);
        if (value >= bound) {
            return static_cast<int128>(~uint128(0) >> 1);
        }
        if (value <= -bound) {
            return -static_cast<int128>(~uint128(0) >> 1) - 1;
        }
        return static_cast<int128>(value);
    } else {
        return static_cast<int128>(value);
    }
}

inline int128 wideWrappingMultiply(int128 left, int128 right) {
    return static_cast<int128>(static_cast<uint128>(left) * static_cast<uint128>(right));
}

} // namespace orvane
