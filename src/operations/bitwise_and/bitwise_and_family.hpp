#pragma once

#include "operations/arithmetic/arithmetic_family.hpp"

namespace orvane {

// The AND of the two values' bits in the result's width (a DECIMAL's at the result's scale).
struct BitwiseAnd {
    static constexpr bool MAY_FAIL = false;
    template <class T>
    T operator()(T left, T right) const {
        return static_cast<T>(left & right);
    }
};

// FLOAT and DOUBLE values have no bits to AND as numbers: floating results are refused.
struct BitwiseAndFamily : RingIntegerResults, PerOperandDecimalResults<BitwiseAnd> {
    using IntegerOperator = BitwiseAnd;
    using FloatingOperator = void;
};

} // namespace orvane
