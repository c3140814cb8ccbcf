#include "core/vector_operations.hpp"
#include "operations/comparison/comparison_dispatch_templates.hpp"

namespace orvane {

uint64 VectorOperations::equals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                SelectionVector* trueSel) {
    uint64 falseCount = 0;
    return selectComparison<EqualsOp>(left, right, SelectCall::of(sel, count, trueSel, nullptr, falseCount));
}

uint64 VectorOperations::equals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount) {
    return selectComparison<EqualsOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, falseCount));
}

uint64 VectorOperations::equalsSameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                        SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount) {
    return selectSameType<EqualsOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

uint64 VectorOperations::equalsCrossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                         SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount) {
    return selectCrossType<EqualsOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

} // namespace orvane
