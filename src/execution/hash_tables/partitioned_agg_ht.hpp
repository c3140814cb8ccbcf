#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "execution/hash_tables/aggregate_prl_hash_table.hpp"

namespace orvane {

class AggregateFunction;
class BufferManager;
class DataChunk;
class SelectionVector;
class Vector;

// The groups and aggregate states of one aggregate predicate, split by the top bits of the
// group hash over partitions, each an AggregatePRLHashTable behind its own mutex, so that
// workers merge their private tables in parallel. Folded into one table (finalize) before it
// is probed; a large table may be scanned while still partitioned.
//
// Locks: `mutex` guards initialisation and the lazy finalize, which take it exclusively; a
// scan of the partitions holds it shared, so a scan never races the finalize that empties
// them. One partition mutex guards each partition's tables. At most one lock is held at a time.
class PartitionedAggHT {
public:
    PartitionedAggHT(BufferManager& bufferManager, const std::vector<uint64>& groupCols,
                     const std::vector<uint64>& payloadCols, const std::vector<AggregateFunction*>& aggregates,
                     uint64 estimatedGroups, uint64 numPartitions);
    PartitionedAggHT(const PartitionedAggHT&) = delete;
    PartitionedAggHT& operator=(const PartitionedAggHT&) = delete;
    ~PartitionedAggHT();

    // Records the column types from the first input chunk.
    void initialize(DataChunk& chunk);
    bool isInitialized() const { return initialized.load(std::memory_order_acquire); }
    bool isFinalized() const { return finalized.load(std::memory_order_acquire); }
    // Adds an input chunk of a distinct table straight to the partitions, each under its mutex.
    void addChunk(DataChunk& chunk);
    // The hash of each row's group columns (zero without group columns), which picks its partition.
    void hashGroups(DataChunk& chunk, Vector& hashes) const;
    uint64 partitionOf(uint64 hash) const { return (hash >> 1) >> (partitionShift - 1); }
    // Orders the n rows by partition: the rows of partition p, in row order, are entries
    // starts[p] .. starts[p + 1] - 1 of routed (starts has numPartitions + 1 entries).
    void routeRows(const uint64* groupHashes, uint64 n, std::vector<uint64>& starts, SelectionVector& routed) const;
    // Adds rows that all belong to one partition (groupHashes as hashGroups gives them); a
    // distinct table drops the rows already seen there. Takes the partition's mutex, or with
    // wait false only when it is free; returns whether the rows were added.
    bool addPartitionRows(uint64 partition, DataChunk& rows, Vector& groupHashes, bool wait = true);
    // Creates the partition's tables when absent; the caller holds the partition's mutex.
    void ensurePartitionAggHt(uint64 partition);
    // Merges a worker's private grouped table into the partitions.
    void combineLocalHt(std::unique_ptr<AggregatePRLHashTable> local);
    // Merges a worker's private table: grouped through the partitions, ungrouped into the first.
    void mergeLocal(std::unique_ptr<AggregatePRLHashTable> local);
    // Merges a worker's private table into one partition whole (ungrouped aggregates use 0).
    void merge(uint64 partition, std::unique_ptr<AggregatePRLHashTable> local);
    // Folds the partitions into one table; runs once, with no other operation in progress.
    void finalize();

    void fetchAggregates(Vector& hashes, DataChunk& groups, DataChunk& result, SelectionVector& sel);
    void fetchAggregates(Vector& result, uint64 aggregateIndex);
    // Up to count groups with their results from a global position: the finalized table's
    // order, or partition by partition while still partitioned.
    uint64 scanWithAggregates(uint64 position, DataChunk& groups, DataChunk& results, uint64 count);

    // The number of groups held, partitioned or not.
    uint64 getSize() const;
    std::vector<LogicalType> getPayloadsTypes() const;
    std::vector<LogicalType> getInputTypes() const { return inputTypes; }
    uint64 getNumPartitions() const { return numPartitions; }
    bool isDistinct() const { return distinct; }
    void setDistinct(bool value) { distinct = value; }
    // Lowers the group estimate that sizes partition tables created from now on.
    void limitEstimatedGroups(uint64 groups);
    // Whether the group columns equal the given ones as sets.
    bool checkGroups(const std::vector<uint64>& groups) const;
    // Whether payloadCols[i] is a payload column bound (first binding) to aggregates[i] for every i.
    bool checkPayload(const std::vector<uint64>& payloads, const std::vector<AggregateFunction*>& functions) const;

private:
    // Folds the partitions into one table; the caller holds `mutex` exclusively.
    void finalizeLocked();
    void ensureFinalized();
    // Folds rows of one partition into its groups; the caller holds the partition's mutex.
    void aggregateRows(uint64 partition, Vector& groupHashes, DataChunk& rows);
    // Merges count staged rows of a local table into one partition, under its mutex.
    void flushToPartition(uint64 partition, Vector& addresses, Vector& hashes, uint64 count);

    BufferManager& bufferManager;
    std::unique_ptr<AggregatePRLHashTable> aggHt;
    std::vector<std::unique_ptr<AggregatePRLHashTable>> partitionAggHts;
    uint64 numPartitions;
    std::atomic<bool> finalized = false;
    std::vector<std::unique_ptr<PRLHashTable>> partitionDistinctHts;
    mutable std::shared_mutex mutex;
    std::unique_ptr<std::mutex[]> partitionMutexes;
    std::atomic<bool> initialized = false;
    // 64 minus the number of partition bits (64 for one partition).
    uint64 partitionShift;
    std::vector<uint64> groupCols;
    std::vector<LogicalType> groupTypes;
    std::vector<uint64> payloadCols;
    std::vector<LogicalType> payloadTypes;
    std::vector<AggregateFunction*> aggregates;
    uint64 estimatedGroups;
    std::vector<LogicalType> inputTypes;
    bool distinct = false;
    bool payloadHasString = false;
};

} // namespace orvane
