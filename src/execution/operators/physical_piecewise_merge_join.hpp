#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/vector.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/operators/physical_hash_type.hpp"

namespace orvane {

class ClientContext;
class PredicateTables;
class SortMergeJoinIndex;

// A build task's private index, merged into the predicate's shared one when the task ends.
struct SortMergeBuildState : PhysicalAtomState {
    std::unique_ptr<SortMergeJoinIndex> index;
};

// A probe task's resume point within its current input chunk: the probe row, the piece of
// the index it is being joined with, and the stretch of that piece's sorted order that
// matches it.
struct SortMergeProbeState : PhysicalAtomState {
    SortMergeProbeState();

    SortMergeJoinIndex* index = nullptr;
    // The ascending sort keys of the probe column of the current input.
    Vector sortKeys;
    bool keysReady = false;
    uint64 probeRow = 0;
    uint64 piece = 0;
    uint64 rangeBegin = 0;
    uint64 rangeEnd = 0;
    uint64 rangePosition = 0;
    bool rangeReady = false;

    void clearPositions();
};

// The build rule's shared index; merges into it are serialised by the mutex.
struct SortMergeGlobalState : GlobalPhysicalAtomState {
    SortMergeJoinIndex* index = nullptr;
    std::mutex lock;
};

// Inequality join of the pipeline's rows with a stored predicate on one order comparison
// (<, >, <=, >=) between a probe column and a build column, through the predicate's cached
// sort-merge index for (buildKey, payloads). As a build sink it fills that index from a scan
// of the predicate; as a probe operator it emits, for every input row and every sorted piece
// of the index, the piece's rows whose key satisfies (probe value) binop (stored value). A
// NULL on either side satisfies nothing.
class PhysicalPieceWiseSortMergeJoin : public PhysicalAtom {
public:
    // Probe operator: stored column selectedColumns[i] goes to output column projectedColumns[i].
    PhysicalPieceWiseSortMergeJoin(ClientContext* context, const std::vector<LogicalType>& types,
                                   std::vector<uint64>& projectedColumns, std::vector<uint64>& selectedColumns,
                                   PredicateTables* tables, uint64 buildKey, uint64 probeKey, Binop binop,
                                   std::vector<uint64>& payloads);
    // Build sink: every incoming chunk holds the predicate's columns in order.
    PhysicalPieceWiseSortMergeJoin(ClientContext* context, const std::vector<LogicalType>& types,
                                   std::vector<uint64>& projectedColumns, std::vector<uint64>& selectedColumns,
                                   PredicateTables* tables, uint64 buildKey, std::vector<uint64>& payloads,
                                   PhysicalHashType mode);

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override;
    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override;
    void combine(ThreadContext& thread, PhysicalAtomState& state, GlobalPhysicalAtomState& global) const override;
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override;
    bool isSink() const override { return mode == PhysicalHashType::BUILD_SINK; }
    std::string getName() const override { return "PHYSICAL_PIECE_WISE_SORT_MERGE_JOIN"; }
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;
    std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const override;

private:
    SortMergeJoinIndex* fetchIndex() const;
    // Fills output with the next matches of the current input; false when the input is done.
    bool nextMatches(DataChunk& input, DataChunk& output, SortMergeProbeState& state) const;

    ClientContext* context;
    PredicateTables* tables;
    uint64 buildKey;
    uint64 probeKey;
    Binop binop;
    std::vector<uint64> payloads;
    PhysicalHashType mode;
};

} // namespace orvane
