#pragma once

#include <type_traits>

#include "core/error_handler.hpp"
#include "operations/arithmetic/arithmetic_family.hpp"
#include "operations/arithmetic/arithmetic_messages.hpp"
#include "operations/arithmetic/decimal_rules.hpp"

namespace orvane {

// An integer quotient truncates toward zero; a zero divisor gives no value (the row becomes
// NULL), and the signed minimum divided by -1 wraps to the minimum.
struct IntegerDivision {
    static constexpr bool MAY_FAIL = true;
    template <class C, class R>
    bool operator()(C left, C right, R& out) const {
        C quotient;
        if (!integerQuotient(left, right, quotient)) {
            return false;
        }
        out = static_cast<R>(quotient);
        return true;
    }
};

// One IEEE 754 division in the result's precision: a zero divisor gives an infinity or NaN.
struct FloatingDivision {
    static constexpr bool MAY_FAIL = false;
    template <class F>
    F operator()(F left, F right) const {
        return left / right;
    }
};

// A DECIMAL quotient: the dividend's stored integer scaled by 10^(right scale + result scale -
// left scale), divided by the divisor's stored integer, truncated toward zero and cut to W's
// width. A zero divisor gives no value. With one DECIMAL type on all three sides this keeps the
// scale: 6.00 / 3.00 is 2.00. The scale factor reaches 10^36 (a right and a result scale of 18
// over a left of scale 0). Up to 10^18 an integer dividend always fits 128 bits (a saturated
// floating one wraps); beyond, a scaled dividend outside 128 bits is refused, not wrapped.
template <class W>
struct DecimalQuotient {
    static constexpr bool MAY_FAIL = true;

    DecimalQuotient(const OperandInfo& left, const OperandInfo& right, int32 resultScale) {
        // The switches admit scales of 0..MAX_ARITHMETIC_SCALE only, so |shift| <= 36 and both
        // factors fit 128 bits.
        const int32 shift = right.scale + resultScale - left.scale;
        multiplier = shift > 0 ? wideTenPower(shift) : 1;
        divisor = shift < 0 ? wideTenPower(-shift) : 1;
        checked = shift > MAX_ARITHMETIC_SCALE;
    }
    bool operator()(int128 left, int128 right, W& out) const {
        if (right == 0) {
            return false;
        }
        int128 scaled;
        if (!checked) {
            scaled = wideWrappingMultiply(left, multiplier);
        } else if (__builtin_mul_overflow(left, multiplier, &scaled)) {
            ErrorHandler::errorGeneric(ArithmeticMessages::DECIMAL_QUOTIENT_OVERFLOW);
        }
        const int128 dividend = divisor == 1 ? scaled : scaled / divisor;
        // Negating instead of dividing by -1 keeps the smallest dividend from trapping.
        const int128 quotient = right == -1 ? static_cast<int128>(uint128(0) - static_cast<uint128>(dividend))
                                            : dividend / right;
        out = static_cast<W>(quotient);
        return true;
    }

    int128 multiplier;
    int128 divisor;
    bool checked;
};

struct DivisionFamily : DividingIntegerResults, WideDecimalOperands {
    using IntegerOperator = IntegerDivision;
    using FloatingOperator = FloatingDivision;
    template <class W>
    static DecimalQuotient<W> decimalOperator(const OperandInfo& left, const OperandInfo& right, int32 resultScale) {
        return DecimalQuotient<W>(left, right, resultScale);
    }
};

} // namespace orvane
