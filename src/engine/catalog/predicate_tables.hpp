#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "core/chunk_collection.hpp"
#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/value.hpp"
#include "engine/catalog/scan_rows.hpp"
#include "parser/atom.hpp"
#include "parser/predicate.hpp"

namespace orvane {

class AggregateFunction;
class BufferManager;
class ClientContext;
class JoinHashTable;
class PartitionedAggHT;
class PartitionedPRLHashTable;
class RowLayoutJoinHashTable;
class SortMergeJoinIndex;

// Everything the engine keeps for one predicate: the predicate, its column types, the facts
// queued by the parser, the stored rows, the distinct and delta tables of set semantics and
// semi-naive evaluation, and the join tables, indexes and aggregate table built over the rows.
//
// Row version. Every change of the rows (a queued fact, an appended chunk, a row new to the
// distinct table, a cast) advances `rowVersion_`. Each cached join table and index remembers
// the version it was built at; a lookup that finds one built at an older version drops it and
// answers as if there were none, so the planner builds it again and no evaluation reads
// stale rows. While the predicate's recursive stratum runs, nothing is dropped: the planner
// extends its join tables with each delta, and operators hold them across iterations. The
// aggregate table is filled by a build rule rather than by the predicate's own rows: a new
// build planned after one has filled it starts a fresh table.
//
// Locks: `mutex_` guards the chunk appends, fact loading, the creation of the distinct table
// and the delta merge; `cacheMutex_` guards the cache lists. Neither is held while the other
// is taken. The row tables guard their own partitions.
class PredicateTables {
public:
    PredicateTables(ClientContext* context, const char* name, uint32 arity);
    PredicateTables(const PredicateTables&) = delete;
    PredicateTables& operator=(const PredicateTables&) = delete;
    ~PredicateTables();

    Predicate* getPredicate() const { return predicate_.get(); }
    ClientContext* getContext() const { return context_; }

    // Facts and column types.

    // Queues a ground fact (moved from) and widens the column types to hold it. Refuses, and
    // queues nothing, an arithmetic term, a value whose type conflicts with its column, and
    // ranges giving more rows than a table holds.
    void addFact(Atom& fact);
    // Loads the queued facts into rows; readers call it before reading.
    void initializeChunks();
    std::vector<LogicalType> getTypes() const { return types_; }
    // Adopts the types; stored rows of other types are cast to them.
    void setTypes(const std::vector<LogicalType>& types);
    // Merges head types into the column types; true when the columns had to be cast.
    bool updateTypes(const std::vector<LogicalType>& headTypes);
    void castEntirePredicateTable(const std::vector<LogicalType>& targetTypes);
    // The stored rows plus the rows the queued facts will give.
    uint64 getCount() const;
    Value getValue(uint64 column, uint64 row) const { return chunks_.getValue(column, row); }
    // The stored rows of a predicate with bag semantics, and the loaded facts of every predicate.
    ChunkCollection& getChunks() { return chunks_; }

    // The sink of bag predicates. Chunks of 1024 rows or more are kept whole.
    void appendInChunkCollection(DataChunk& chunk);

    // Set semantics and semi-naive deltas.

    // The full distinct table, created on first use.
    std::unique_ptr<PartitionedPRLHashTable>& getPartitionedPRLHashTable();
    // The sink of distinct predicates; many threads may call it at once. During a recursive
    // stratum the rows new to the distinct table also go to the next delta and its count.
    // Stores the chunk's rows not yet stored. When memory runs out, raises an out-of-memory
    // error naming this predicate; the rows stored before stay stored.
    void appendInDistinctHT(DataChunk& chunk);
    // Up to count rows from offset of the delta table during a recursive stratum, else of
    // the distinct table.
    DataChunk getChunkFromDistinct(uint64 offset, uint64 count);
    // Entering recursion drops the cached join tables: each iteration rebuilds them from the
    // deltas, which start with every row.
    void setRecursive(bool recursive);
    bool isRecursive() const { return recursive_; }
    // Starts the deltas of a recursive stratum once (delta = every row, empty next delta);
    // later calls in the stratum only reset the delta count.
    void initializeDelta();
    // Tells the sinks of the current iteration that one of its rules reads the full table:
    // new rows then wait in the next delta until mergeDelta, so that reader sees the table as
    // the iteration began. Without such a reader new rows go into the full table as they come,
    // or wait staged on their sink's thread until mergeDelta.
    // Called while planning, before the iteration's rules run; holds until mergeDelta.
    void markReadInFull();
    // The rows the full table gained during the iteration become the delta (rows that waited
    // in the next delta or staged join the full table first).
    void mergeDelta();
    // Ends the stratum's deltas: the count goes to 0, the next delta is released, and rows
    // still staged, of an iteration that did not finish, are dropped.
    void releaseDeltas();
    // The rows the iteration added: complete once mergeDelta has run.
    uint64 getDeltaCount() const { return deltaCount_.load(); }
    void resetDeltaCount() { deltaCount_.store(0); }

    // Caches of structures over the rows. The get and create forms build what is missing,
    // the exist forms only search.

    // Key and payload lists match in any order.
    std::unique_ptr<RowLayoutJoinHashTable>& getJoinRLHashTable(const std::vector<uint64>& keys,
                                                                const std::vector<uint64>& payloads);
    void createJoinRLHashTable(const std::vector<LogicalType>& columnTypes, const std::vector<uint64>& keys,
                               const std::vector<uint64>& payloads);
    bool existJoinRLHashTable(const std::vector<uint64>& keys, const std::vector<uint64>& payloads);
    // Bucketed join tables: keys match in order, payloads in any order. A new table is sized
    // from the current row count. rebuildJoinHashTable replaces a table the rows have
    // outgrown (an iterated predicate's) by a new empty one. The operators over a table share
    // it, so that dropping it from the cache never pulls it from under a running join.
    std::shared_ptr<JoinHashTable> getJoinHashTable(const std::vector<uint64>& keys,
                                                    const std::vector<uint64>& payloads);
    bool existJoinHashTable(const std::vector<uint64>& keys, const std::vector<uint64>& payloads);
    std::shared_ptr<JoinHashTable> rebuildJoinHashTable(const std::vector<uint64>& keys,
                                                        const std::vector<uint64>& payloads);
    // During a recursive stratum, where the rows of the join table for these keys and payloads
    // must come from in the iteration being planned: its delta when the table holds every row
    // the full table held as the previous iteration began (the delta then holds exactly the
    // rows added since), else the full table, into a table started afresh with the current
    // types. Either way the table counts as holding the rows of this iteration from then on.
    ScanRows claimRecursiveJoinTable(const std::vector<uint64>& keys, const std::vector<uint64>& payloads);
    // Payload lists match element by element, in order.
    std::unique_ptr<SortMergeJoinIndex>& getSortMergeIndex(uint64 column, const std::vector<uint64>& payloads);
    void createSortMergeIndex(const std::vector<LogicalType>& columnTypes, uint64 column,
                              const std::vector<uint64>& payloads);
    bool existSortMergeIndex(uint64 column, const std::vector<uint64>& payloads);
    // The table of an aggregate predicate. A table already filled by an earlier build is
    // replaced, outside a recursive stratum, so that a new build never adds to old groups.
    std::unique_ptr<PartitionedAggHT>& createPartitionedAggHashTable(const std::vector<uint64>& groups,
                                                                     const std::vector<uint64>& payloads,
                                                                     const std::vector<AggregateFunction*>& aggregates,
                                                                     uint64 size);
    bool existPartitionedAggHashTable() const { return aggregateTable_ != nullptr; }
    PartitionedAggHT* getPartitionedAggHashTable() const { return aggregateTable_.get(); }

    // Whether any row table built on the buffer manager is held.
    bool holdsBufferBlocks() const;

    friend bool operator==(const PredicateTables& left, const PredicateTables& right) {
        return left.predicate_ == right.predicate_;
    }
    friend bool operator!=(const PredicateTables& left, const PredicateTables& right) { return !(left == right); }

private:
    template <class T>
    struct Cached {
        std::unique_ptr<T> structure;
        uint64 rowVersion;
        // The last recursive iteration whose starting rows the structure holds.
        uint64 iteration = NO_ITERATION;
    };
    struct CachedJoinHashTable {
        std::shared_ptr<JoinHashTable> structure;
        uint64 rowVersion;
    };
    static constexpr uint64 NO_ITERATION = ~uint64(0);

    // The context, refused for a table made without one.
    ClientContext& engineContext() const;
    BufferManager& bufferManager() const;
    std::unique_ptr<PartitionedPRLHashTable> newRowSet(const std::vector<LogicalType>& types) const;
    // Up to count (at most a chunk's worth) delta rows from offset; 0 rows only past the end.
    DataChunk scanDelta(uint64 offset, uint64 count);
    // The same rows taken from as many partitions' ranges as it takes.
    DataChunk scanDeltaRanges(uint64 offset, uint64 count);
    // Copies a delta of at most SMALL_DELTA_ROWS rows out of the full table, or drops the
    // copy of the previous one; after every change of the delta's ranges or types.
    void copySmallDelta();
    // With mutex_ held.
    PartitionedPRLHashTable& distinctTableLocked();
    // Converts the queued ground facts into whole chunks of `loaded`.
    void loadFacts(ChunkCollection& loaded);
    // Appends the expansion of every queued range fact to `loaded`.
    void loadRanges(ChunkCollection& loaded);
    void bumpRowVersion() { rowVersion_.fetch_add(1); }
    void storeInDistinctHT(DataChunk& chunk);
    // Runs store, turning a failed allocation into an out-of-memory error naming this predicate.
    template <class Store>
    void namingMemoryErrors(Store&& store);
    // Outside recursion, drops the cached structures built before the current row version.
    // With cacheMutex_ held.
    void dropStaleStructures();
    void dropJoinStructures();
    Cached<RowLayoutJoinHashTable>* findJoinRLHashTable(const std::vector<uint64>& keys,
                                                        const std::vector<uint64>& payloads);
    Cached<SortMergeJoinIndex>* findSortMergeIndex(uint64 column, const std::vector<uint64>& payloads);
    CachedJoinHashTable* findJoinHashTable(const std::vector<uint64>& keys, const std::vector<uint64>& payloads);

    std::unique_ptr<Predicate> predicate_;
    std::vector<LogicalType> types_;
    ChunkCollection chunks_;
    std::vector<Atom> pendingFacts_;
    std::vector<Atom> pendingRangeFacts_;
    // Rows the queued facts will give.
    uint64 pendingRows_ = 0;
    // Lets initializeChunks skip the lock when nothing waits.
    std::atomic<bool> hasPending_ = false;
    mutable std::mutex mutex_;
    std::unique_ptr<PartitionedPRLHashTable> distinctTable_;
    // Lists, so that a reference handed out stays valid while other entries come and go.
    mutable std::mutex cacheMutex_;
    std::list<Cached<RowLayoutJoinHashTable>> rowLayoutJoinTables_;
    std::list<Cached<SortMergeJoinIndex>> sortMergeIndexes_;
    std::list<CachedJoinHashTable> joinHashTables_;
    std::unique_ptr<PartitionedAggHT> aggregateTable_;
    ClientContext* context_;
    // The delta is no copy: rows are appended to the full table's partitions in order and
    // never move, so the rows an iteration added are, per partition p, the positions
    // deltaBegin_[p] .. deltaEnd_[p] - 1. Set by initializeDelta and mergeDelta only.
    bool deltaActive_ = false;
    std::vector<uint64> deltaBegin_;
    std::vector<uint64> deltaEnd_;
    uint64 deltaSize_ = 0;
    // A small delta is read by every rule of an iteration, each of which would otherwise gather
    // it again from all partitions: it is copied out once per iteration into chunks of
    // STANDARD_VECTOR_SIZE rows (the last one shorter), which scans reference and nothing
    // rewrites. Empty when the delta is larger or not active.
    static constexpr uint64 SMALL_DELTA_ROWS = 4 * STANDARD_VECTOR_SIZE;
    std::vector<DataChunk> smallDelta_;
    // Rows waiting for mergeDelta while a rule reads the full table (set semantics: several
    // threads may bring the same row).
    std::unique_ptr<PartitionedPRLHashTable> nextDeltaTable_;
    bool readInFull_ = false;
    std::atomic<uint64> deltaCount_ = 0;
    // Advanced by every mergeDelta: numbers the iterations of recursive strata.
    uint64 iteration_ = 0;
    bool recursive_ = false;
    std::atomic<uint64> rowVersion_ = 0;
};

} // namespace orvane
