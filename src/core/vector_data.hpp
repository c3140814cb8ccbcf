#pragma once

#include "core/selection_vector.hpp"
#include "core/validity_mask.hpp"

namespace orvane {

// A uniform read view of any vector kind, filled by Vector::orrify: row i is element
// sel->getIndex(i) of data, NULL when that position's bit in validity is clear. It holds no
// share of the vector's buffers: it is valid while the vector is neither changed nor
// destroyed.
struct VectorData {
    VectorData() = default;
    // Copies keep pointing at their own selection when the source used its owned one.
    VectorData(const VectorData& other) { *this = other; }
    VectorData& operator=(const VectorData& other);

    const SelectionVector* sel = nullptr;
    const_data_ptr_t data = nullptr;
    // Used only when a selection has to be made for this view (a CONSTANT over more than
    // 1024 rows); sel then points at it.
    SelectionVector ownedSel;
    const ValidityMask* validity = nullptr;
};

} // namespace orvane
