#pragma once

#include <type_traits>

#include "operations/arithmetic/arithmetic_family.hpp"

namespace orvane {

// Integer sums wrap modulo 2^width; FLOAT and DOUBLE sums are one IEEE 754 addition.
struct Addition {
    static constexpr bool MAY_FAIL = false;
    template <class T>
    T operator()(T left, T right) const {
        if constexpr (std::is_floating_point_v<T>) {
            return left + right;
        } else {
            return wrappingAdd(left, right);
        }
    }
};

struct AdditionFamily : RingIntegerResults, PerOperandDecimalResults<Addition> {
    using IntegerOperator = Addition;
    using FloatingOperator = Addition;
};

} // namespace orvane
