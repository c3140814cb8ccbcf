#pragma once

#include <type_traits>

#include "operations/arithmetic/arithmetic_family.hpp"
#include "operations/arithmetic/decimal_rules.hpp"

namespace orvane {

// Integer products wrap modulo 2^width; FLOAT and DOUBLE products are one IEEE 754
// multiplication in the result's precision.
struct Multiplication {
    static constexpr bool MAY_FAIL = false;
    template <class T>
    T operator()(T left, T right) const {
        if constexpr (std::is_floating_point_v<T>) {
            return left * right;
        } else {
            return wrappingMultiply(left, right);
        }
    }
};

// A DECIMAL product: the exact product of the stored integers has scale left + right; it is
// brought to the result scale (multiplied, or divided truncating toward zero) and cut to W's
// width.
template <class W>
struct DecimalProduct {
    static constexpr bool MAY_FAIL = false;

    DecimalProduct(const OperandInfo& left, const OperandInfo& right, int32 resultScale) {
        const int32 shift = resultScale - (left.scale + right.scale);
        multiplier = shift > 0 ? wideTenPower(shift) : 1;
        divisor = shift < 0 ? wideTenPower(-shift) : 1;
    }
    W operator()(int128 left, int128 right) const {
        const int128 product = wideWrappingMultiply(wideWrappingMultiply(left, right), multiplier);
        return static_cast<W>(divisor == 1 ? product : product / divisor);
    }

    int128 multiplier;
    int128 divisor;
};

struct MultiplicationFamily : RingIntegerResults, WideDecimalOperands {
    using IntegerOperator = Multiplication;
    using FloatingOperator = Multiplication;
    template <class W>
    static DecimalProduct<W> decimalOperator(const OperandInfo& left, const OperandInfo& right, int32 resultScale) {
        return DecimalProduct<W>(left, right, resultScale);
    }
};

} // namespace orvane
