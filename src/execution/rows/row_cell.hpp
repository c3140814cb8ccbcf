#pragma once

#include <cstring>

#include "core/numeric_types.hpp"
#include "core/vector.hpp"

namespace orvane {

// Cells, states and heap pointers of a row are packed, so they are read and written without
// assuming alignment.
template <class T>
T loadCell(const_data_ptr_t cell) {
    T value;
    std::memcpy(&value, cell, sizeof(T));
    return value;
}

template <class T>
void storeCell(const T& value, data_ptr_t cell) {
    std::memcpy(cell, &value, sizeof(T));
}

// The 8-byte row addresses held by an ADDRESS vector.
inline data_ptr_t* rowAddresses(Vector& rows) { return reinterpret_cast<data_ptr_t*>(rows.getData()); }

} // namespace orvane
