#pragma once

#include <cmath>
#include <type_traits>

#include "core/numeric_limits.hpp"
#include "operations/arithmetic/decimal_rules.hpp"

namespace orvane {

// The negation of one value in a signed integer or floating result type R. A floating result is
// the input converted to R (rounded to nearest where inexact) with its sign flipped, so 0 gives
// -0.0. An integer result is the exact negation of the input's value (a floating input
// truncated toward zero first, NaN as 0); when R cannot hold it (the minimum of R negated into
// R itself, an unsigned or floating value beyond R's range) there is no result and the row
// becomes NULL, never a wrapped or clamped value.
template <class R, class S>
bool negateInto(S value, R& out) {
    static_assert(std::is_signed_v<R>, "negation results are signed or floating");
    if constexpr (std::is_floating_point_v<R>) {
        out = -static_cast<R>(value);
        return true;
    } else if constexpr (std::is_floating_point_v<S>) {
        if (std::isnan(value)) {
            out = 0;
            return true;
        }
        const S negated = -std::trunc(value);
        // R holds -2^(bits-1) .. 2^(bits-1) - 1; both bounds are powers of two, exact in S.
        const S bound = std::ldexp(S(1), static_cast<int>(sizeof(R) * 8 - 1));
        if (!(negated >= -bound && negated < bound)) {
            return false;
        }
        out = static_cast<R>(negated);
        return true;
    } else {
        const int128 negated = -static_cast<int128>(value);
        if (negated < NumericLimits<R>::minimum() || negated > NumericLimits<R>::maximum()) {
            return false;
        }
        out = static_cast<R>(negated);
        return true;
    }
}

} // namespace orvane
