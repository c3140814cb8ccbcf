#pragma once

#include "core/orva_string.hpp"
#include "core/timestamp.hpp"
#include "operations/comparison/compare_domain.hpp"
#include "operations/comparison/comparison_operators.hpp"
#include "operations/comparison/date_text.hpp"
#include "operations/comparison/decimal_compare.hpp"
#include "operations/comparison/string_compare.hpp"

namespace orvane {

// The row tests the selection loop applies to two valid values: a value rule (how both
// sides are brought together) joined with one of the six comparisons OP.

// Numeric storage values, compared in their exact common domain.
template <class OP>
struct NumericPredicate {
    template <class L, class R>
    bool operator()(L left, R right) const {
        using D = typename CompareDomain<L, R>::type;
        return OP::test(static_cast<D>(left), static_cast<D>(right));
    }
};

// DECIMAL or integer values at their aligned scale.
template <class OP>
struct ScaledPredicate {
    DecimalAlignment alignment;

    template <class L, class R>
    bool operator()(L left, R right) const {
        return OP::test(static_cast<__int128>(left) * alignment.leftFactor,
                        static_cast<__int128>(right) * alignment.rightFactor);
    }
};

// A DECIMAL value (its stored integer at scale) against a FLOAT or DOUBLE, on either side.
template <class OP, bool DECIMAL_LEFT>
struct DecimalFloatingPredicate {
    int32 scale;

    template <class L, class R>
    bool operator()(L left, R right) const {
        if constexpr (DECIMAL_LEFT) {
            return OP::order(compareDecimalWithDouble(left, scale, static_cast<double>(right)));
        } else {
            return OP::order(flipOrder(compareDecimalWithDouble(right, scale, static_cast<double>(left))));
        }
    }
};

template <class OP>
struct StringPredicate {
    bool operator()(const OrvaString& left, const OrvaString& right) const {
        if constexpr (OP::EQUALITY) {
            return OP::test(stringsEqual(left, right), true);
        } else {
            return OP::test(compareStrings(left, right), 0);
        }
    }
};

// A DATE (its day number) against a TIMESTAMP (microseconds): the date is the instant of its
// midnight, computed in 128 bits so that no day number overflows.
template <class OP, bool DATE_LEFT>
struct DateTimestampPredicate {
    bool operator()(int32 date, int64 timestamp) const {
        const __int128 midnight = static_cast<__int128>(date) * Timestamp::MICROS_PER_DAY;
        return DATE_LEFT ? OP::test(midnight, static_cast<__int128>(timestamp))
                         : OP::test(static_cast<__int128>(timestamp), midnight);
    }
};

// A text read as a date against a day number. The text is always the first operand; with
// DATE_LEFT the comparison was written date OP text, and keeps that direction.
template <class OP, bool DATE_LEFT>
struct DateTextPredicate {
    bool operator()(const OrvaString& text, int32 date) const {
        const int32 parsed = parseDateText(text);
        return DATE_LEFT ? OP::test(date, parsed) : OP::test(parsed, date);
    }
};

} // namespace orvane
