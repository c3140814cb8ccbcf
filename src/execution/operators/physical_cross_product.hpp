#pragma once

#include <string>
#include <vector>

#include "execution/pipeline/physical_atom.hpp"

namespace orvane {

class PredicateTables;

// A task's position on the build side: the next stored chunk (or distinct-table row position)
// to read and the row of the current build chunk to emit next.
struct CrossProductState : PhysicalAtomState {
    uint64 nextBuildChunk = 0;
    uint64 buildRow = 0;
    DataChunk buildChunk;
    bool initialized = false;
};

// Joins every input chunk with every row of a stored predicate, without a condition: one
// output chunk per build row, the input referenced and the build row's values added as
// constant columns.
class PhysicalCrossProduct : public PhysicalAtom {
public:
    PhysicalCrossProduct(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                         std::vector<uint64>& selectedColumns, PredicateTables* tables);

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override;
    std::string getName() const override { return "PHYSICAL_CROSS_PRODUCT_JOIN"; }
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;

private:
    // Moves to the next build row, reading the next build chunk when needed; false when the
    // build side is exhausted for the current input chunk.
    bool nextBuildRow(CrossProductState& state) const;

    PredicateTables* tables;
};

} // namespace orvane
