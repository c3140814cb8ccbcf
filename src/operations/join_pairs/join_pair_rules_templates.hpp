#pragma once

#include "core/error_handler.hpp"
#include "operations/comparison/comparison_dispatch_templates.hpp"
#include "operations/comparison/date_text.hpp"
#include "operations/join_pairs/join_keys.hpp"

namespace orvane {

// Which value rule compares two key columns: the rules of the comparison selections, chosen
// by the same type tests, so that a join and a filter agree on every pair of values. Only
// the reading differs: each side arrives widened to its domain, and the rule is applied to
// the widened values, which hold the stored values exactly.

// A text read as a date against a day number, with the text on either side.
template <class OP>
struct TextDatePredicate {
    bool operator()(const OrvaString& text, int64 date) const {
        return OP::test(parseDateText(text), static_cast<int32>(date));
    }
};

template <class OP>
struct DateTextJoinPredicate {
    bool operator()(int64 date, const OrvaString& text) const {
        return OP::test(static_cast<int32>(date), parseDateText(text));
    }
};

namespace join_rules {

template <class D>
struct Tag {
    using type = D;
};

// Calls fn with the tag of a numeric domain's C++ type.
template <class F>
void visitNumericDomain(KeyDomain domain, F&& fn) {
    switch (domain) {
    case KeyDomain::SIGNED: fn(Tag<int64>{}); return;
    case KeyDomain::UNSIGNED: fn(Tag<uint64>{}); return;
    case KeyDomain::FLOATING: fn(Tag<double>{}); return;
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
    }
}

// As above for the integer domains only: the operands of an aligned-scale comparison.
template <class F>
void visitIntegerDomain(KeyDomain domain, F&& fn) {
    switch (domain) {
    case KeyDomain::SIGNED: fn(Tag<int64>{}); return;
    case KeyDomain::UNSIGNED: fn(Tag<uint64>{}); return;
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
    }
}

// Integers (scale 0) and DECIMALs at their aligned scale, or a DECIMAL against a floating
// operand, exactly as the selections compare them.
template <class OP, class F>
void visitDecimalRule(const LogicalType& left, const LogicalType& right, F&& fn) {
    const bool decimalLeft = left.id() == LogicalTypeId::DECIMAL;
    const LogicalType& other = decimalLeft ? right : left;
    const bool otherFloating = keyDomainOf(other) == KeyDomain::FLOATING;
    if (other.id() == LogicalTypeId::DECIMAL || (isPlainNumber(other.id()) && !otherFloating)) {
        const ScaledPredicate<OP> pred{DecimalAlignment::forScales(left.decimalScale(), right.decimalScale())};
        visitIntegerDomain(keyDomainOf(left), [&](auto leftTag) {
            visitIntegerDomain(keyDomainOf(right), [&](auto rightTag) {
                fn(leftTag, rightTag, pred);
            });
        });
        return;
    }
    if (isPlainNumber(other.id())) {
        if (decimalLeft) {
            fn(Tag<int64>{}, Tag<double>{}, DecimalFloatingPredicate<OP, true>{left.decimalScale()});
        } else {
            fn(Tag<double>{}, Tag<int64>{}, DecimalFloatingPredicate<OP, false>{right.decimalScale()});
        }
        return;
    }
    ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
}

} // namespace join_rules

// Calls fn(leftTag, rightTag, predicate) with the domains both sides are read in and the row
// test of two valid values; refuses, as the selections do, pairs of types that do not compare.
template <class OP, class F>
void visitJoinComparison(const LogicalType& left, const LogicalType& right, F&& fn) {
    using join_rules::Tag;
    const LogicalTypeId leftId = left.id();
    const LogicalTypeId rightId = right.id();
    if (left.getPhysicalType() == right.getPhysicalType()) {
        if (needsScaleAlignment(left, right)) {
            join_rules::visitDecimalRule<OP>(left, right, fn);
        } else if (left.getPhysicalType() == PhysicalType::STRING) {
            fn(Tag<OrvaString>{}, Tag<OrvaString>{}, StringPredicate<OP>{});
        } else {
            join_rules::visitNumericDomain(keyDomainOf(left), [&](auto tag) { fn(tag, tag, NumericPredicate<OP>{}); });
        }
        return;
    }
    if (leftId == LogicalTypeId::DECIMAL || (isPlainNumber(leftId) && rightId == LogicalTypeId::DECIMAL)) {
        join_rules::visitDecimalRule<OP>(left, right, fn);
        return;
    }
    if (isPlainNumber(leftId) && isPlainNumber(rightId)) {
        join_rules::visitNumericDomain(keyDomainOf(left), [&](auto leftTag) {
            join_rules::visitNumericDomain(keyDomainOf(right),
                                           [&](auto rightTag) { fn(leftTag, rightTag, NumericPredicate<OP>{}); });
        });
        return;
    }
    if (leftId == LogicalTypeId::STRING && rightId == LogicalTypeId::DATE) {
        fn(Tag<OrvaString>{}, Tag<int64>{}, TextDatePredicate<OP>{});
        return;
    }
    if (leftId == LogicalTypeId::DATE && rightId == LogicalTypeId::STRING) {
        fn(Tag<int64>{}, Tag<OrvaString>{}, DateTextJoinPredicate<OP>{});
        return;
    }
    ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
}

} // namespace orvane
