#pragma once

#include <cmath>
#include <type_traits>

#include "core/numeric_limits.hpp"
#include "core/numeric_types.hpp"

namespace orvane {

// Floating value to integer: truncated toward zero, saturated at the integer type's limits,
// NaN as 0. The range checks run before the conversion, so no out-of-range value is ever
// converted directly (that would be undefined, and differs between platforms).
template <class INT, class FLOAT>
INT truncateSaturating(FLOAT value) {
    static_assert(std::is_integral_v<INT> && std::is_floating_point_v<FLOAT>);
    if (std::isnan(value)) {
        return 0;
    }
    // 2^(bits) for unsigned, 2^(bits-1) for signed: a power of two, so exact in any float type.
    constexpr int VALUE_BITS = std::is_signed_v<INT> ? sizeof(INT) * 8 - 1 : sizeof(INT) * 8;
    const FLOAT upperBound = std::ldexp(FLOAT(1), VALUE_BITS);
    if (value >= upperBound) {
        return NumericLimits<INT>::maximum();
    }
    if constexpr (std::is_signed_v<INT>) {
        if (value < -upperBound) {
            return NumericLimits<INT>::minimum();
        }
    } else {
        if (value <= FLOAT(-1)) {
            return 0;
        }
    }
    return static_cast<INT>(value);
}

} // namespace orvane
