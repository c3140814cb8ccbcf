#pragma once

#include <algorithm>

#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "core/vector_kinds.hpp"

namespace orvane {

// The rows one comparison examines and where it reports them. rows is never null: an absent
// input selection is the identity. A given output selection has room for count entries and
// may be the rows selection itself (an entry is written only after it was read); an absent
// one is only counted. falseCount is always written.
struct SelectCall {
    const SelectionVector& rows;
    uint64 count;
    SelectionVector* trueSel;
    SelectionVector* falseSel;
    uint64& falseCount;

    static SelectCall of(const SelectionVector* sel, uint64 count, SelectionVector* trueSel, SelectionVector* falseSel,
                         uint64& falseCount) {
        return {sel == nullptr ? FlatVector::INCREMENTAL_SELECTION_VECTOR : *sel, count, trueSel, falseSel, falseCount};
    }

    // One outcome for every row: all of them go to the true side, or all to the false side.
    uint64 decideAll(bool outcome) const {
        SelectionVector* out = outcome ? trueSel : falseSel;
        if (out != nullptr) {
            for (uint64 i = 0; i < count; i++) {
                out->setIndex(i, rows.getIndex(i));
            }
        }
        falseCount = outcome ? 0 : count;
        return outcome ? count : 0;
    }

    // How many rows of an operand the examined rows reach: a view made for fewer would leave
    // a named row without a value.
    uint64 span() const {
        if (rows.isIdentity()) {
            return count;
        }
        uint64 rowsSpanned = 0;
        for (uint64 i = 0; i < count; i++) {
            rowsSpanned = std::max(rowsSpanned, rows.getIndex(i) + 1);
        }
        return rowsSpanned;
    }
};

} // namespace orvane
