#include "core/vector_operations.hpp"
#include "operations/comparison/comparison_dispatch_templates.hpp"

namespace orvane {

uint64 VectorOperations::notEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                   SelectionVector* trueSel) {
    uint64 falseCount = 0;
    return selectComparison<NotEqualsOp>(left, right, SelectCall::of(sel, count, trueSel, nullptr, falseCount));
}

uint64 VectorOperations::notEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                   SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount) {
    return selectComparison<NotEqualsOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, falseCount));
}

uint64 VectorOperations::notEqualsSameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                           SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount) {
    return selectSameType<NotEqualsOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

uint64 VectorOperations::notEqualsCrossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                            SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount) {
    return selectCrossType<NotEqualsOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

} // namespace orvane
