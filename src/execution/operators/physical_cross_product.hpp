#pragma once

#include <string>
#include <vector>

#include "execution/pipeline/physical_atom.hpp"

namespace orvane {

class PredicateTables;

// A task's position on the build side: the next stored chunk (or distinct-table row position)
// to read, the build chunk being joined, and the next row to emit of the side that is walked
// row by row.
struct CrossProductState : PhysicalAtomState {
    uint64 nextBuildChunk = 0;
    DataChunk buildChunk;
    uint64 cursor = 0;
    bool initialized = false;
};

// Joins every input chunk with every row of a stored predicate, without a condition. Each
// (input chunk, build chunk) pair is walked along its smaller side, so that output chunks are
// as large as the larger one: per build row, the input referenced with the build row's values
// as constant columns, or per input row, the build chunk referenced with the input row's
// values as constant columns. Build chunks are never refilled: outputs may reference them.
class PhysicalCrossProduct : public PhysicalAtom {
public:
    PhysicalCrossProduct(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                         std::vector<uint64>& selectedColumns, PredicateTables* tables);

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override;
    std::string getName() const override { return "PHYSICAL_CROSS_PRODUCT_JOIN"; }
    Rerun rerun() const override { return Rerun::AGAIN; }
    void prepareRunAgain() const override;
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;

private:
    // Reads the next build chunk into a fresh chunk; false when the build side is exhausted for
    // the current input chunk.
    bool nextBuildChunk(CrossProductState& state) const;

    PredicateTables* tables;
};

} // namespace orvane
