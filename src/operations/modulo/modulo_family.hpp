#pragma once

#include <cmath>

#include "operations/arithmetic/arithmetic_family.hpp"

namespace orvane {

// The remainder of the truncating division, with the sign of the dividend; a zero divisor gives
// no value (the row becomes NULL), and anything modulo -1 is 0.
struct IntegerRemainder {
    static constexpr bool MAY_FAIL = true;
    template <class C, class R>
    bool operator()(C left, C right, R& out) const {
        C remainder;
        if (!integerRemainder(left, right, remainder)) {
            return false;
        }
        out = static_cast<R>(remainder);
        return true;
    }
};

// The floating remainder of the standard math library in the result's precision: the sign of
// the dividend, a zero divisor giving NaN.
struct FloatingRemainder {
    static constexpr bool MAY_FAIL = false;
    template <class F>
    F operator()(F left, F right) const {
        return std::fmod(left, right);
    }
};

// DECIMAL remainders take both operands to the result's scale first; the remainder of the
// stored integers is then the remainder of the values at that scale.
struct ModuloFamily : DividingIntegerResults, PerOperandDecimalResults<IntegerRemainder> {
    using IntegerOperator = IntegerRemainder;
    using FloatingOperator = FloatingRemainder;
};

} // namespace orvane
