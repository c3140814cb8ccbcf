#pragma once

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/vector.hpp"

namespace orvane {

// Scratch of one call that nobody keeps beyond it (row hashes, row addresses): a chunk's
// worth of 8-byte values lives inside this object, meant for the caller's stack, so that a
// call per chunk neither allocates nor frees; a larger count gets a buffer of its own.
class ScratchVector {
public:
    ScratchVector(LogicalType type, uint64 count)
        : vector(count <= STANDARD_VECTOR_SIZE ? Vector(std::move(type), reinterpret_cast<data_ptr_t>(values))
                                               : Vector(std::move(type), count)) {}
    ScratchVector(const ScratchVector&) = delete;
    ScratchVector& operator=(const ScratchVector&) = delete;

    Vector& get() { return vector; }

private:
    uint64 values[STANDARD_VECTOR_SIZE];
    Vector vector;
};

} // namespace orvane
