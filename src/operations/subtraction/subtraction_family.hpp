#pragma once

#include <type_traits>

#include "operations/arithmetic/arithmetic_family.hpp"

namespace orvane {

// Integer differences wrap modulo 2^width; FLOAT and DOUBLE differences are one IEEE 754
// subtraction.
struct Subtraction {
    static constexpr bool MAY_FAIL = false;
    template <class T>
    T operator()(T left, T right) const {
        if constexpr (std::is_floating_point_v<T>) {
            return left - right;
        } else {
            return wrappingSubtract(left, right);
        }
    }
};

struct SubtractionFamily : RingIntegerResults, PerOperandDecimalResults<Subtraction> {
    using IntegerOperator = Subtraction;
    using FloatingOperator = Subtraction;
};

} // namespace orvane
