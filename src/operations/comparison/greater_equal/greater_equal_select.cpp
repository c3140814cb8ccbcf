#include "core/vector_operations.hpp"
#include "operations/comparison/comparison_dispatch_templates.hpp"

namespace orvane {

uint64 VectorOperations::greaterThanEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                           SelectionVector* trueSel) {
    uint64 falseCount = 0;
    return selectComparison<GreaterThanEqualsOp>(left, right, SelectCall::of(sel, count, trueSel, nullptr, falseCount));
}

uint64 VectorOperations::greaterThanEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                           SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount) {
    return selectComparison<GreaterThanEqualsOp>(left, right,
                                                 SelectCall::of(sel, count, trueSel, falseSel, falseCount));
}

uint64 VectorOperations::greaterThanEqualsSameType(Vector& left, Vector& right, const SelectionVector* sel,
                                                   uint64 count, SelectionVector* trueSel, SelectionVector* falseSel,
                                                   uint64* falseCount) {
    return selectSameType<GreaterThanEqualsOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

uint64 VectorOperations::greaterThanEqualsCrossType(Vector& left, Vector& right, const SelectionVector* sel,
                                                    uint64 count, SelectionVector* trueSel, SelectionVector* falseSel,
                                                    uint64* falseCount) {
    return selectCrossType<GreaterThanEqualsOp>(left, right,
                                                SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

} // namespace orvane
