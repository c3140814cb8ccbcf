#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/comparison/comparisons.hpp"

namespace orvane {

namespace {

// The rows of an equality test, split, with room for every examined row.
struct EqualitySplit {
    SelectionVector equal;
    SelectionVector unequal;
    uint64 equalCount = 0;
    uint64 unequalCount = 0;

    EqualitySplit(Vector& left, Vector& right, const SelectionVector* sel, uint64 count)
        : equal(count), unequal(count) {
        equalCount = VectorOperations::equals(left, right, sel, count, &equal, &unequal, unequalCount);
    }
};

} // namespace

uint64 VectorOperations::notDistinctFrom(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                         SelectionVector* resultSel) {
    const EqualitySplit split(left, right, sel, count);
    uint64 selected = split.equalCount;
    if (resultSel != nullptr) {
        for (uint64 i = 0; i < split.equalCount; i++) {
            resultSel->setIndex(i, split.equal.getIndex(i));
        }
    }
    for (uint64 i = 0; i < split.unequalCount; i++) {
        const uint64 row = split.unequal.getIndex(i);
        if (!left.rowIsValid(row) && !right.rowIsValid(row)) {
            if (resultSel != nullptr) {
                resultSel->setIndex(selected, row);
            }
            selected++;
        }
    }
    return selected;
}

uint64 VectorOperations::distinctFrom(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                      SelectionVector* resultSel) {
    const EqualitySplit split(left, right, sel, count);
    uint64 selected = 0;
    for (uint64 i = 0; i < split.unequalCount; i++) {
        const uint64 row = split.unequal.getIndex(i);
        if (left.rowIsValid(row) || right.rowIsValid(row)) {
            if (resultSel != nullptr) {
                resultSel->setIndex(selected, row);
            }
            selected++;
        }
    }
    return selected;
}

} // namespace orvane
