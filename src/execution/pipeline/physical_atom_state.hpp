#pragma once

#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

// Rows handed to one task at a time by the sources that split their input.
inline constexpr uint64 MORSEL_ROWS = 4096;

// The changing data of one atom within one task. Derived states are released through this
// base.
class PhysicalAtomState {
public:
    virtual ~PhysicalAtomState() = default;
};

// The changing data of a rule's source or sink shared by all tasks of the rule; each atom
// guards the shared parts of its own derived state with a mutex.
class GlobalPhysicalAtomState {
public:
    virtual ~GlobalPhysicalAtomState() = default;

    // The next morsel of a list of unit sizes from cursor next: units first..last (inclusive)
    // in order, as many as fit in MORSEL_ROWS rows, but always at least one. Returns false,
    // changing nothing, when next is past the list. Takes no lock: callers hold their state's.
    static bool getNextBucket(uint64& first, uint64& last, uint64& next, const std::vector<uint64>& sizes);
};

} // namespace orvane
