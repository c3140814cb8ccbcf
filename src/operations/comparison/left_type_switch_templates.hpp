#pragma once

#include "operations/comparison/comparison_dispatch_templates.hpp"

namespace orvane {

// The right operand of a plain-number left of storage L: another plain number is compared in
// the exact domain of the two storage types, a DECIMAL at aligned scales; anything else
// (text, DATE, TIMESTAMP, STRUCT, UNKNOWN) has no comparison with a number.
template <class OP, class L>
uint64 selectLeftType(Vector& left, Vector& right, const SelectCall& call) {
    const LogicalTypeId rightId = right.getType().id();
    if (rightId == LogicalTypeId::DECIMAL) {
        return selectDecimal<OP>(left, right, call);
    }
    uint64 trueCount = 0;
    requireKnownStorage(isPlainNumber(rightId) && visitNumericStorage(right.getType().getPhysicalType(), [&](auto storage) {
        trueCount = selectVectors<L, decltype(storage)>(left, right, call, NumericPredicate<OP>{});
    }));
    return trueCount;
}

} // namespace orvane
