#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

class Vector;
class SelectionVector;

// The entry switches of one comparison OP, compiled once per operator (see
// operations/kernel_families.cmake); operations/comparison/comparisons.hpp binds them to the
// system names.
template <class OP>
struct ComparisonOperation {
    // The first form fills only trueSel.
    static uint64 select(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                         SelectionVector* trueSel);
    static uint64 select(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                         SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount);
    // Operands of one storage type, and of different ones.
    static uint64 sameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                           SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    static uint64 crossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                            SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
};

// Both select forms of OP under one name.
template <class OP>
struct ComparisonEntry {
    uint64 operator()(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                      SelectionVector* trueSel) const {
        return ComparisonOperation<OP>::select(left, right, sel, count, trueSel);
    }
    uint64 operator()(Vector& left, Vector& right, const SelectionVector* sel, uint64 count, SelectionVector* trueSel,
                      SelectionVector* falseSel, uint64& falseCount) const {
        return ComparisonOperation<OP>::select(left, right, sel, count, trueSel, falseSel, falseCount);
    }
};

} // namespace orvane
