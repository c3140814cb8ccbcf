#pragma once

#include <cstring>

#include "core/numeric_types.hpp"

namespace orvane {

// One cell of a fixed width: a single load and store for the widths that occur.
inline void copyCell(data_ptr_t to, const_data_ptr_t from, uint64 width) {
    switch (width) {
    case 1: std::memcpy(to, from, 1); return;
    case 2: std::memcpy(to, from, 2); return;
    case 4: std::memcpy(to, from, 4); return;
    case 8: std::memcpy(to, from, 8); return;
    default: std::memcpy(to, from, width); return;
    }
}

// Bytewise equality of integer cells, which is value equality.
inline bool cellsEqual(const_data_ptr_t left, const_data_ptr_t right, uint64 width) {
    switch (width) {
    case 1: return *left == *right;
    case 2: return std::memcmp(left, right, 2) == 0;
    case 4: return std::memcmp(left, right, 4) == 0;
    case 8: return std::memcmp(left, right, 8) == 0;
    default: return std::memcmp(left, right, width) == 0;
    }
}

} // namespace orvane
