#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// Checksum of a byte range as stored in a file buffer's header: 5381, XOR the integer hash
// of every whole 8-byte word (host byte order), XOR the string hash of the remaining bytes.
// Whole words combine by XOR, so their order does not matter; an empty range gives 5381.
uint64 checksum(const_data_ptr_t data, uint64 size);

} // namespace orvane
