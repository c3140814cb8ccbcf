#pragma once

#include "operations/comparison/comparison_dispatch_templates.hpp"

namespace orvane {

// DECIMALs and integers (scale 0) at their aligned scale, whatever their storage widths.
template <class OP>
uint64 selectScaled(Vector& left, Vector& right, const SelectCall& call) {
    const LogicalType& leftType = left.getType();
    const LogicalType& rightType = right.getType();
    const ScaledPredicate<OP> pred{DecimalAlignment::forScales(leftType.decimalScale(), rightType.decimalScale())};
    uint64 trueCount = 0;
    if (leftType.id() == LogicalTypeId::DECIMAL) {
        requireKnownStorage(visitDecimalStorage(leftType.getPhysicalType(), [&](auto leftStorage) {
            requireKnownStorage(visitIntegerStorage(rightType.getPhysicalType(), [&](auto rightStorage) {
                trueCount = selectVectors<decltype(leftStorage), decltype(rightStorage)>(left, right, call, pred);
            }));
        }));
    } else {
        requireKnownStorage(visitIntegerStorage(leftType.getPhysicalType(), [&](auto leftStorage) {
            requireKnownStorage(visitDecimalStorage(rightType.getPhysicalType(), [&](auto rightStorage) {
                trueCount = selectVectors<decltype(leftStorage), decltype(rightStorage)>(left, right, call, pred);
            }));
        }));
    }
    return trueCount;
}

} // namespace orvane
