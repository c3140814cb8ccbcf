#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// Asks the kernel to back the whole 2 MiB pages inside [start, start + size) with 2 MiB pages,
// for memory that is read at random (fewer TLB misses) and filled at once (one fault per
// 2 MiB). Only advice: the kernel may decline, and nothing changes for the data.
void adviseHugePages(data_ptr_t start, uint64 size);

} // namespace orvane
