#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "core/types.hpp"
#include "execution/hash_tables/prl_hash_table.hpp"

namespace orvane {

class BufferManager;
class DataChunk;
class Vector;

// The set-semantics store of a predicate: each distinct row once, spread over a fixed number
// of PRLHashTables by the top bits of the row's hash, each partition behind its own mutex so
// that many threads insert at once. Equal rows always meet in one partition. Global row order:
// partition 0's rows in insertion order, then partition 1's, and so on.
//
// addChunk may run on many threads at once; it holds one partition mutex at a time, taking
// first the partitions no other thread holds. scan, getPartitionsSize and toString must not
// overlap an insert.
class PartitionedPRLHashTable {
public:
    PartitionedPRLHashTable(BufferManager& bufferManager, const std::vector<LogicalType>& types,
                            uint64 partitionCount);
    // Types stay empty until initialize.
    PartitionedPRLHashTable(BufferManager& bufferManager, uint64 partitionCount);
    PartitionedPRLHashTable(const PartitionedPRLHashTable&) = delete;
    PartitionedPRLHashTable& operator=(const PartitionedPRLHashTable&) = delete;
    virtual ~PartitionedPRLHashTable();

    void initialize(const std::vector<LogicalType>& types);

    void addChunk(DataChunk& chunk);
    void addChunk(Vector& hashes, DataChunk& chunk);
    // Appends the chunk positions of the rows that were not yet stored to newRows from
    // position newCount on (grouped by partition, ascending) and raises newCount by their number.
    void addChunk(DataChunk& chunk, uint64& newCount, SelectionVector& newRows);
    void addChunkInternal(Vector& hashes, DataChunk& chunk, uint64& newCount, SelectionVector* newRows);
    // Adds the chunk's rows, partly later: rows that pack are buffered on the calling thread per
    // partition and inserted a batch at a time, into a partition when no other thread holds it;
    // the rest go in at once. Returns how many rows became stored during the call. Staged rows
    // are neither seen nor counted until flushStaged.
    uint64 stageChunk(Vector& hashes, DataChunk& chunk);
    // Inserts every staged row, partitions in parallel; returns how many became stored. Only
    // while no thread stages.
    uint64 flushStaged();
    // Drops every staged row. Only while no thread stages.
    void discardStaged();
    // Lists the chunk positions of the rows not stored here, ascending, from index 0 of
    // absentRows. Only reads: may overlap other lookups and scans, never an insert.
    void selectAbsent(Vector& hashes, DataChunk& chunk, uint64& absentCount, SelectionVector& absentRows);

    // Appends up to count rows from global position on to the rows already in chunk;
    // returns the chunk's row count.
    uint64 scan(uint64 position, DataChunk& chunk, uint64 count);
    // Up to count rows of one partition from its position on into the empty chunk; returns the
    // rows read. Holds the partition's mutex, so inserts may run meanwhile.
    uint64 scanPartition(uint64 partition, uint64 position, DataChunk& chunk, uint64 count);
    // Adds every row of other (same partition count and types), which must not change meanwhile.
    virtual void combine(PartitionedPRLHashTable& other);

    uint64 getSize() const { return size; }
    std::vector<uint64> getPartitionsSize() const;
    std::vector<LogicalType> getTypes() const { return types; }
    void setTypes(const std::vector<LogicalType>& newTypes);
    // Whether no given type differs from the table's type at the same position.
    bool equalTypes(const std::vector<LogicalType>& otherTypes) const;
    std::string toString(bool onlyOccupied) const;

    // Widens the table's column types to their common types with newTypes, rebuilding every
    // partition whose types change.
    static void cast(BufferManager& bufferManager, std::unique_ptr<PartitionedPRLHashTable>& table,
                     const std::vector<LogicalType>& newTypes);
    // Widens target to the common types of both tables and adds other's rows.
    static void castAndCombine(BufferManager& bufferManager, std::unique_ptr<PartitionedPRLHashTable>& target,
                               PartitionedPRLHashTable& other);

private:
    // Below this many rows a combine runs on the calling thread: starting threads costs more.
    static constexpr uint64 PARALLEL_COMBINE_ROWS = 65536;
    // A thread's staged keys of one partition go in once they are this many, if the partition
    // is free, and at the latest when they are STAGE_LIMIT_KEYS.
    static constexpr uint64 STAGE_FLUSH_KEYS = 1024;
    static constexpr uint64 STAGE_LIMIT_KEYS = 8192;

    // One thread's staged packed keys, per partition.
    struct ThreadStaging {
        std::vector<std::vector<uint64>> keys;
    };
    ThreadStaging& stagingOfThisThread();
    // Inserts the keys (packed by this table's packing) into partition p, whose mutex the caller
    // holds, and empties them; returns how many rows became stored.
    uint64 insertStagedKeys(uint64 p, std::vector<uint64>& keys);

    void combinePartition(PartitionedPRLHashTable& other, uint64 p);
    // The rows of a chunk grouped by partition, each group in row order: group p occupies
    // entries starts[p] .. starts[p + 1] - 1 of rows. Both live in the calling thread's scratch
    // until its next routing.
    struct PartitionRouting {
        const uint64* starts;
        SelectionVector rows;
    };
    PartitionRouting route(Vector& hashes, uint64 n) const;
    // Inserts partition p's group of the routed chunk, whose packed keys are given when every
    // row packs by this table's packing; fills the group's part of fresh and returns its new rows.
    uint64 insertGroup(uint64 p, const PartitionRouting& routing, Vector& hashes, DataChunk& chunk,
                       const uint64* keys, SelectionVector& fresh);
    // Calls visit(partition, rows of the chunk, their hashes, their chunk positions) for
    // every partition that receives rows of the chunk, in ascending order.
    template <class VisitPartition>
    void forEachPartitionGroup(Vector& hashes, DataChunk& chunk, VisitPartition&& visit);
    // Calls visit for partition p's group of the routed chunk.
    template <class VisitPartition>
    void visitPartitionGroup(uint64 p, const PartitionRouting& routing, Vector& hashes, DataChunk& chunk,
                             VisitPartition&& visit);
    uint64 partitionOf(uint64 hash) const { return (hash >> 1) >> (partitionShift - 1); }
    PRLHashTable& partitionTable(uint64 partition);
    // An empty partition, keeping packed keys while its rows pack.
    static std::unique_ptr<PRLHashTable> newPartition(BufferManager& bufferManager,
                                                      const std::vector<LogicalType>& types, uint64 capacity);
    std::vector<LogicalType> commonTypes(const std::vector<LogicalType>& otherTypes) const;

    std::vector<LogicalType> types;
    // How rows of the table's types pack, if they can: a chunk is then packed once for all the
    // partitions it reaches.
    std::optional<PackedRowKeys> packing;
    BufferManager& bufferManager;
    std::atomic<uint64> size = 0;
    uint64 partitionCount;
    // 64 minus the number of partition bits; a row of hash h lies in partition h >> shift (0
    // for one partition, whose shift is 64).
    uint64 partitionShift;
    std::vector<std::unique_ptr<PRLHashTable>> partitions;
    // Tells this table's stagings apart in the threads' lookups, across tables at one address.
    const uint64 stagingId;
    std::mutex stagingMutex;
    std::vector<std::unique_ptr<ThreadStaging>> stagings;
    // One cache line per mutex: threads locking neighbouring partitions do not share a line.
    struct alignas(64) PartitionMutex : std::mutex {};
    std::unique_ptr<PartitionMutex[]> partitionMutexes;
};

// Adds every row of from to to, converting each column to to's type; rows that become equal
// are stored once.
void insert(PRLHashTable& from, PRLHashTable& to);

} // namespace orvane
