#pragma once

#include <algorithm>

#include "core/numeric_types.hpp"
#include "core/validity_mask.hpp"

namespace orvane {

// Adds NULL rows to a result's validity, making its words writable (for count rows) at the
// first NULL row only, so that a result without NULL rows never gets words.
class NullMarker {
public:
    NullMarker(ValidityMask& mask, uint64 count) : mask_(mask), count_(std::max<uint64>(count, 1)) {}

    void mark(uint64 row) {
        if (!writable_) {
            mask_.ensureWritable(count_);
            writable_ = true;
        }
        mask_.setInvalidUnsafe(row);
    }

private:
    ValidityMask& mask_;
    uint64 count_;
    bool writable_ = false;
};

} // namespace orvane
