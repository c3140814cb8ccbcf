#include "core/vector_operations.hpp"
#include "operations/comparison/comparison_dispatch_templates.hpp"

namespace orvane {

uint64 VectorOperations::lessThan(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                  SelectionVector* trueSel) {
    uint64 falseCount = 0;
    return selectComparison<LessThanOp>(left, right, SelectCall::of(sel, count, trueSel, nullptr, falseCount));
}

uint64 VectorOperations::lessThan(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                  SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount) {
    return selectComparison<LessThanOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, falseCount));
}

uint64 VectorOperations::lessThanSameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                          SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount) {
    return selectSameType<LessThanOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

uint64 VectorOperations::lessThanCrossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                           SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount) {
    return selectCrossType<LessThanOp>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

} // namespace orvane
