#pragma once

#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "core/numeric_helper.hpp"
#include "core/numeric_limits.hpp"
#include "core/numeric_types.hpp"

namespace orvane {

// How one value converts between numeric storage types. Every rule either writes the exact
// (or, for floating targets, nearest) value and returns true, or returns false and leaves the
// output untouched: a value the target cannot hold never becomes some other valid value.

using int128 = __int128;
using uint128 = unsigned __int128;

// The largest DECIMAL scale: the powers of ten go up to 10^18.
inline constexpr int32 MAX_DECIMAL_SCALE = 18;

// Integer to integer: passes unchanged when the target's range holds the value.
template <class T, class S>
constexpr bool tryCastInteger(S value, T& out) {
    static_assert(std::is_integral_v<S> && std::is_integral_v<T>);
    if (!std::in_range<T>(value)) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}

// Integer or floating value to a floating type: the nearest value, ties to even, in one
// rounding (a 64-bit integer is never widened to DOUBLE first on its way to FLOAT).
template <class T, class S>
constexpr T castToFloating(S value) {
    static_assert(std::is_floating_point_v<T> && std::is_arithmetic_v<S>);
    return static_cast<T>(value);
}

// Floating value to integer: a finite value within [minimum, maximum] of the target is
// truncated toward zero; NaN, the infinities and every value outside the range fail. Both
// bounds are compared exactly in the source type: when it cannot hold the target's maximum
// 2^k - 1, no value of it lies strictly between that maximum and 2^k, so "above the
// maximum" is "at least 2^k", and 2^k and the minimum are powers of two (or 0).
template <class T, class S>
bool tryCastFloatingToInteger(S value, T& out) {
    static_assert(std::is_floating_point_v<S> && std::is_integral_v<T>);
    constexpr int VALUE_BITS = std::numeric_limits<T>::digits;
    constexpr S LOWEST = static_cast<S>(NumericLimits<T>::minimum());
    // The ordered comparisons are false for NaN, so NaN fails too.
    if constexpr (std::numeric_limits<S>::digits >= VALUE_BITS) {
        constexpr S HIGHEST = static_cast<S>(NumericLimits<T>::maximum());
        if (!(value >= LOWEST && value <= HIGHEST)) {
            return false;
        }
    } else {
        constexpr S BEYOND_HIGHEST = static_cast<S>(T(1) << (VALUE_BITS - 1)) * S(2);
        if (!(value >= LOWEST && value < BEYOND_HIGHEST)) {
            return false;
        }
    }
    // In range, the conversion is defined and truncates toward zero.
    out = static_cast<T>(value);
    return true;
}

// DOUBLE to FLOAT: values beyond the largest finite FLOAT, infinities included, fail; a NaN
// stays NaN; everything else rounds to the nearest FLOAT (tiny values to zero or subnormal).
inline bool tryCastDoubleToFloat(double value, float& out) {
    if (value < -static_cast<double>(FLT_MAX) || value > static_cast<double>(FLT_MAX)) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// The largest magnitude a DECIMAL of the given width holds in storage type T: 10^width - 1,
// or the storage's own maximum for a type declared without a width.
template <class T>
constexpr int64 decimalLimit(int32 width) {
    static_assert(std::is_signed_v<T> && std::is_integral_v<T>);
    constexpr int64 storageMaximum = NumericLimits<T>::maximum();
    if (width <= 0 || width > MAX_DECIMAL_SCALE) {
        return storageMaximum;
    }
    int64 widthMaximum = NumericHelper::POWERS_OF_TEN[width] - 1;
    return widthMaximum < storageMaximum ? widthMaximum : storageMaximum;
}

// An exact wide integer into DECIMAL storage when its magnitude is within the limit.
template <class T>
constexpr bool tryStoreDecimal(int128 value, int64 limit, T& out) {
    if (value > limit || value < -static_cast<int128>(limit)) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}

// Integer (or DECIMAL storage value) times 10^scaleDifference in exact integer arithmetic. A
// negative difference divides and rounds halves away from zero. scaleDifference lies within
// [-MAX_DECIMAL_SCALE, MAX_DECIMAL_SCALE]; the product of a 64-bit value and 10^18 fits 128
// bits, and a quotient is computed in the source's own 64-bit type.
template <class T, class S>
constexpr bool tryRescaleDecimal(S value, int32 scaleDifference, int64 limit, T& out) {
    static_assert(std::is_integral_v<S>);
    if (scaleDifference >= 0) {
        return tryStoreDecimal(static_cast<int128>(value) * NumericHelper::POWERS_OF_TEN[scaleDifference], limit, out);
    }
    using Wide = std::conditional_t<std::is_signed_v<S>, int64, uint64>;
    const Wide wide = value;
    const Wide divisor = static_cast<Wide>(NumericHelper::POWERS_OF_TEN[-scaleDifference]);
    Wide quotient = wide / divisor;
    Wide remainder = wide % divisor;
    Wide away = 1;
    if constexpr (std::is_signed_v<Wide>) {
        if (remainder < 0) {
            remainder = -remainder;
            away = -1;
        }
    }
    // remainder < 10^18, so twice it still fits.
    if (remainder * 2 >= divisor) {
        quotient += away;
    }
    return tryStoreDecimal(static_cast<int128>(quotient), limit, out);
}

// Floating value times 10^scale into DECIMAL storage, computed exactly from the binary value:
// value = mantissa * 2^shift with an integer mantissa below 2^53, so mantissa * 10^scale fits
// 128 bits and only the final shift can drop bits. Scale 0 truncates toward zero, as every
// floating-to-integer cast does; a positive scale rounds halves away from zero. NaN, the
// infinities and results beyond the limit fail.
template <class T, class S>
bool tryCastFloatingToDecimal(S value, int32 scale, int64 limit, T& out) {
    static_assert(std::is_floating_point_v<S>);
    if (!std::isfinite(value)) {
        return false;
    }
    constexpr int MANTISSA_BITS = std::numeric_limits<double>::digits;
    int exponent = 0;
    const double fraction = std::frexp(static_cast<double>(value), &exponent);
    const int64 mantissa = static_cast<int64>(std::ldexp(fraction, MANTISSA_BITS));
    const int shift = exponent - MANTISSA_BITS;
    uint128 magnitude = static_cast<uint128>(mantissa < 0 ? -mantissa : mantissa) *
                        static_cast<uint128>(NumericHelper::POWERS_OF_TEN[scale]);
    if (shift >= 0) {
        // The mantissa is not 0 here (zero has shift -53), so a shift of 64 or more overflows.
        if (shift >= 64 || magnitude > (static_cast<uint128>(limit) >> shift)) {
            return false;
        }
        magnitude <<= shift;
    } else if (-shift >= 128) {
        // The magnitude is below 2^113, so it is less than half of 2^-shift.
        magnitude = 0;
    } else {
        const int dropped = -shift;
        const uint128 quotient = magnitude >> dropped;
        const uint128 remainder = magnitude - (quotient << dropped);
        const bool roundUp = scale > 0 && remainder >= (static_cast<uint128>(1) << (dropped - 1));
        magnitude = quotient + (roundUp ? 1 : 0);
    }
    if (magnitude > static_cast<uint128>(limit)) {
        return false;
    }
    const int128 signedValue = mantissa < 0 ? -static_cast<int128>(magnitude) : static_cast<int128>(magnitude);
    return tryStoreDecimal(signedValue, limit, out);
}

// DECIMAL storage value with the given scale to a floating type: one rounded division by the
// power of ten (none for scale 0), then, for FLOAT, the rounding of that quotient.
template <class T, class S>
T castDecimalToFloating(S value, int32 scale) {
    static_assert(std::is_floating_point_v<T> && std::is_integral_v<S>);
    if (scale == 0) {
        return static_cast<T>(value);
    }
    return static_cast<T>(static_cast<double>(value) / static_cast<double>(NumericHelper::POWERS_OF_TEN[scale]));
}

} // namespace orvane
