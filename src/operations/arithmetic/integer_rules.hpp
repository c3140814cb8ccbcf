#pragma once

#include <type_traits>

#include "core/float_to_integer.hpp"
#include "core/numeric_types.hpp"

namespace orvane {

// How values reach an integer result type R and how they are combined there. Every operand is
// brought to R on its own: an integer by two's complement (sign or zero extension by its own
// signedness, the low bits when R is narrower), a floating value by truncation toward zero,
// saturated at the limits of the integer it enters as (IntegerEntryType), NaN as 0. Sums,
// differences and products wrap modulo 2^width, computed in unsigned arithmetic so that no
// overflow is undefined.

// The integer a floating operand is truncated to before it is brought to R: the signed 32-bit
// range for results of 32 bits or less (read as unsigned for UTINYINT and USMALLINT), the
// result's own range for UINTEGER, BIGINT and UBIGINT.
template <class R>
using IntegerEntryType =
    std::conditional_t<std::is_same_v<R, uint32> || sizeof(R) == 8, R, int32>;

// Division and remainder into R are computed in 32 bits for results up to 32 bits (signed for a
// signed R) and in R itself for 64-bit results, so that a floating divisor keeps its full
// truncated value instead of being narrowed to R.
template <class R>
using IntegerComputeType = std::conditional_t<sizeof(R) <= 4, std::conditional_t<std::is_signed_v<R>, int32, uint32>, R>;

// The unsigned type the wrapping operations run in: never narrower than 32 bits, so that the
// operands are not promoted to a signed int whose product could overflow.
template <class T>
using WrapType = std::conditional_t<sizeof(T) <= 4, uint32, uint64>;

template <class R, class S>
R toIntegerResult(S value) {
    if constexpr (std::is_floating_point_v<S>) {
        return static_cast<R>(truncateSaturating<IntegerEntryType<R>>(value));
    } else {
        return static_cast<R>(value);
    }
}

// A divisor keeps its full truncated value when it is floating; an integer divisor is brought to
// R first, like every other integer operand.
template <class R, class S>
IntegerComputeType<R> toIntegerDivisor(S value) {
    using C = IntegerComputeType<R>;
    if constexpr (std::is_floating_point_v<S>) {
        return static_cast<C>(truncateSaturating<IntegerEntryType<R>>(value));
    } else {
        return static_cast<C>(static_cast<R>(value));
    }
}

template <class T>
T wrappingAdd(T left, T right) {
    return static_cast<T>(static_cast<WrapType<T>>(left) + static_cast<WrapType<T>>(right));
}

template <class T>
T wrappingSubtract(T left, T right) {
    return static_cast<T>(static_cast<WrapType<T>>(left) - static_cast<WrapType<T>>(right));
}

template <class T>
T wrappingMultiply(T left, T right) {
    return static_cast<T>(static_cast<WrapType<T>>(left) * static_cast<WrapType<T>>(right));
}

// Truncating quotient; false for a zero divisor. The signed minimum divided by -1 wraps to the
// minimum instead of trapping.
template <class T>
bool integerQuotient(T left, T right, T& out) {
    if (right == 0) {
        return false;
    }
    if constexpr (std::is_signed_v<T>) {
        if (right == -1) {
            out = static_cast<T>(static_cast<WrapType<T>>(0) - static_cast<WrapType<T>>(left));
            return true;
        }
    }
    out = static_cast<T>(left / right);
    return true;
}

// Remainder of the truncating division, with the sign of the dividend; false for a zero
// divisor. Anything modulo -1 is 0, the signed minimum included, without trapping.
template <class T>
bool integerRemainder(T left, T right, T& out) {
    if (right == 0) {
        return false;
    }
    if constexpr (std::is_signed_v<T>) {
        if (right == -1) {
            out = 0;
            return true;
        }
    }
    out = static_cast<T>(left % right);
    return true;
}

} // namespace orvane
