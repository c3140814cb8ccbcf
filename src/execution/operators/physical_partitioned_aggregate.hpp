#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "execution/operators/partitioned_agg_thread_states.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/operators/physical_hash_type.hpp"

namespace orvane {

class AggregateFunction;
class BufferManager;
class PartitionedAggHT;
class PredicateTables;

// A task's private data: the build sink's way to its thread's groups, and the resume points
// of a scan.
struct PartitionedAggLocalState : PhysicalAtomState {
    // Build sink: this thread's groups and staged rows, found on the first chunk.
    PartitionedAggThreadState* threadState = nullptr;
    // Scan source and scan mode: global position of the next group to scan.
    uint64 position = 0;
    // Scan source: groups still to scan in this task's range.
    int32 remaining = 0;
    // Scan mode: the row of the current scanned block that is combined next.
    uint64 cursor = 0;
    DataChunk groupChunk;
    DataChunk aggregateChunk;
    // Scan mode: the whole table has been combined with the current input.
    bool exhausted = false;
    bool chunksReady = false;
};

// The scan source's hand-out of group ranges, one range per task.
struct PartitionedAggScanState : GlobalPhysicalAtomState {
    PartitionedAggHT* aggHT = nullptr;
    std::mutex mutex;
    uint64 totalGroups = 0;
    uint64 nextGroup = 0;
};

// The build sink's shared table, which every task of the build rule merges into, and what each
// worker thread keeps for it until the finalize.
struct PartitionedAggGlobalState : GlobalPhysicalAtomState {
    PartitionedAggHT* aggHT = nullptr;
    PartitionedAggThreadStates threads;
};

// Grouped aggregation through an aggregate predicate's partitioned table. The constructor
// fixes the role: the sink that folds each body row into its group's states (each worker
// thread in a small table of its own or through per-partition staging, handed to the shared
// table at finalize), the source that scans the finished groups with their
// results, or the operator that attaches the results of each input row's group (dropping rows
// without one) or, in scan mode, combines every input row with every group.
class PhysicalPartitionedAggHT : public PhysicalAtom {
public:
    // Build sink: projectedColumns picks the projected chunk out of each incoming chunk; the
    // group and payload columns are positions in that projected chunk, aggregates[i] taking
    // payload column i.
    PhysicalPartitionedAggHT(BufferManager& bufferManager, const std::vector<LogicalType>& types,
                             std::vector<uint64>& projectedColumns, std::vector<uint64>& selectedColumns,
                             PredicateTables* tables, const std::vector<uint64>& groupColumns,
                             const std::vector<uint64>& payloadColumns,
                             const std::vector<AggregateFunction*>& aggregates);
    // Probe operator: groupColumns are the input's key columns; the result of aggregate
    // payloadColumns[i] goes to output column projectedColumns[i]. In scan mode groupColumns
    // are the output columns that receive the group values.
    PhysicalPartitionedAggHT(BufferManager& bufferManager, const std::vector<LogicalType>& types,
                             std::vector<uint64>& projectedColumns, std::vector<uint64>& selectedColumns,
                             const std::vector<uint64>& groupColumns, const std::vector<uint64>& payloadColumns,
                             PartitionedAggHT* aggHT, bool scanMode);
    // Scan source: group value i goes to output column groupColumns[i], the result of
    // aggregate payloadColumns[i] to output column projectedColumns[i].
    PhysicalPartitionedAggHT(BufferManager& bufferManager, const std::vector<LogicalType>& types,
                             const std::vector<uint64>& projectedColumns, const std::vector<uint64>& groupColumns,
                             const std::vector<uint64>& payloadColumns, PartitionedAggHT* aggHT);

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override;
    AtomResult getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                       GlobalPhysicalAtomState& global) const override;
    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override;
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override;
    void combine(ThreadContext& thread, PhysicalAtomState& state, GlobalPhysicalAtomState& global) const override;
    uint64 getMaxThreads() const override;
    bool isSource() const override { return mode == PhysicalHashType::SCAN_SOURCE; }
    bool isSink() const override { return mode == PhysicalHashType::BUILD_SINK; }
    std::string getName() const override { return "PHYSICAL_PARTITIONED_AGGREGATE"; }
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;
    std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const override;

private:
    // Looks each input row's group up and attaches its results.
    void executeProbe(DataChunk& input, DataChunk& output) const;
    // Attaches the single group's results of a table without group columns to every row.
    void executeGlobal(DataChunk& input, DataChunk& output) const;
    // One group per call combined with the whole input.
    AtomResult executeScanMode(DataChunk& input, DataChunk& output, PartitionedAggLocalState& state) const;
    void ensureScanChunks(PartitionedAggLocalState& state) const;
    // Points the output's group and result columns at the scanned block.
    void referenceScanned(DataChunk& output, PartitionedAggLocalState& state) const;
    PartitionedAggHT& sinkTable(GlobalPhysicalAtomState& global) const;
    // Folds a chunk into this thread's small table of groups, handing them to the shared
    // table when it is full.
    void preAggregate(DataChunk& projected, PartitionedAggHT& table, PartitionedAggThreadState& mine) const;

    BufferManager& bufferManager;
    PredicateTables* tables = nullptr;
    PartitionedAggHT* aggHT = nullptr;
    std::vector<uint64> groupColumns;
    std::vector<LogicalType> groupTypes;
    std::vector<uint64> payloadColumns;
    std::vector<LogicalType> payloadTypes;
    std::vector<AggregateFunction*> aggregates;
    std::vector<LogicalType> aggregateTypes;
    PhysicalHashType mode;
    bool scanMode = false;
};

} // namespace orvane
