#pragma once

#include <type_traits>

#include "core/numeric_types.hpp"
#include "core/types.hpp"

namespace orvane {

// The value rules of the two sequence shapes, shared by row reads and by expansion so that
// both give the same number. Arithmetic runs on the 64-bit patterns as unsigned integers
// (wrap-around, no overflow); the result is then taken in the element type.

struct LinearSequence {
    int64 start;
    int64 increment;

    uint64 bits(uint64 row) const { return uint64(start) + uint64(increment) * row; }
};

// start + ((offset + row) / repeat) mod (end - start + 1); a repeat of 0 gives a quotient of
// 0, and a range of 0 (end = start - 1) leaves the quotient unreduced.
struct CircularSequence {
    int64 start;
    int64 offset;
    int64 repeat;
    int64 end;

    uint64 bits(uint64 row) const {
        uint64 quotient = repeat == 0 ? 0 : (uint64(offset) + row) / uint64(repeat);
        uint64 range = uint64(end) - uint64(start) + 1;
        uint64 step = range == 0 ? quotient : quotient % range;
        return uint64(start) + step;
    }
};

// Integer types keep the low bits (two's complement wrap-around); FLOAT and DOUBLE convert
// the pattern read as a signed 64-bit integer, rounding once.
template <class T>
T sequenceElement(uint64 bits) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(static_cast<int64>(bits));
    } else {
        return static_cast<T>(bits);
    }
}

// Raises the not-implemented error for a storage type no sequence can be written into.
void checkSequenceStorage(PhysicalType type);

} // namespace orvane
