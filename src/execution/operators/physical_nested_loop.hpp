#pragma once

#include <string>
#include <vector>

#include "execution/operators/expression.hpp"
#include "execution/pipeline/physical_atom.hpp"

namespace orvane {

class PredicateTables;

inline constexpr const char* NESTED_LOOP_NO_CONDITION_ERROR =
    "Nested-loop join: a join needs at least one condition";
inline constexpr const char* NESTED_LOOP_CONDITION_ERROR =
    "Nested-loop join: a join condition compares one input column with one stored column";

// A task's position on the build side for its current input chunk.
struct NestedLoopState : PhysicalAtomState {
    // The build-chunk row being compared, and the next input row to compare with it.
    uint64 rightPos = 0;
    // The next stored chunk to reference, or for a distinct predicate the next row to scan.
    uint64 nextBuildChunk = 0;
    uint64 leftPos = 0;
    DataChunk buildChunk;
    bool initialized = false;
};

// Joins the pipeline's rows with every row of a stored predicate under a list of conditions
// (at least one), comparing every build row with every input row: the build side is read
// chunk by chunk for each input chunk, and each batch of up to 1024 pairs becomes one output
// chunk of slices of the input and the build chunk.
class PhysicalNestedLoop : public PhysicalAtom {
public:
    PhysicalNestedLoop(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                       std::vector<uint64>& selectedColumns, PredicateTables* tables,
                       std::vector<Expression>& conditions);

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override;
    std::string getName() const override { return "PHYSICAL_NESTED_LOOP"; }
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;

private:
    // False when the build side is exhausted for the current input chunk.
    bool nextBuildChunk(NestedLoopState& state) const;

    PredicateTables* tables;
    std::vector<Expression> conditions;
};

} // namespace orvane
