#include "core/vector_operations.hpp"
#include "operations/comparison/comparison_dispatch_templates.hpp"

namespace orvane {

uint64 VectorOperations::lessThanEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                        SelectionVector* trueSel) {
    uint64 falseCount = 0;
    return selectComparison<LessThanEqualsOp>(left, right, SelectCall::of(sel, count, trueSel, nullptr, falseCount));
}

uint64 VectorOperations::lessThanEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                        SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount) {
    return selectComparison<LessThanEqualsOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, falseCount));
}

uint64 VectorOperations::lessThanEqualsSameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                                SelectionVector* trueSel, SelectionVector* falseSel,
                                                uint64* falseCount) {
    return selectSameType<LessThanEqualsOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

uint64 VectorOperations::lessThanEqualsCrossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                                 SelectionVector* trueSel, SelectionVector* falseSel,
                                                 uint64* falseCount) {
    return selectCrossType<LessThanEqualsOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

} // namespace orvane
