#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "core/numeric_types.hpp"
#include "execution/hash_tables/aggregate_prl_hash_table.hpp"
#include "execution/hash_tables/agg_partition_staging.hpp"

namespace orvane {

class PartitionedAggHT;

// What one worker thread of an aggregate build keeps from task to task: a build task covers
// only a few thousand rows, and handing each task's groups or staged rows to the shared table
// at its end would take the partitions' mutexes far more often than the rows need.
struct PartitionedAggThreadState {
    // Pre-aggregated groups, small enough to stay in cache (or the single ungrouped row).
    std::unique_ptr<AggregatePRLHashTable> localTable;
    // Rows routed to their partitions: a distinct table's rows, or groups too many to
    // pre-aggregate with profit.
    std::unique_ptr<AggPartitionStaging> staging;
    // Input rows the local table absorbed since it was last handed on.
    uint64 absorbedRows = 0;
};

// The per-thread states of one build sink. A thread finds its own without a lock once it has
// met it; the states are handed to the shared table when the build ends, after every task.
class PartitionedAggThreadStates {
public:
    PartitionedAggThreadStates();
    PartitionedAggThreadStates(const PartitionedAggThreadStates&) = delete;
    PartitionedAggThreadStates& operator=(const PartitionedAggThreadStates&) = delete;

    // The calling thread's state, created on its first call.
    PartitionedAggThreadState& forThisThread();
    // Hands every state's groups and rows to the table, the states on several threads when
    // they hold enough; the states stay, empty, for a later run of the build. No task of the
    // build may run meanwhile.
    void flushInto(PartitionedAggHT& table);

private:
    // Never reused by another set of states: threads recognise their cached state by it.
    const uint64 id;
    std::mutex mutex;
    std::vector<std::unique_ptr<PartitionedAggThreadState>> states;
};

} // namespace orvane
