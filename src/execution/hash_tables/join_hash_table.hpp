#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "core/vector.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "operations/join_pairs/join_keys.hpp"
#include "operations/join_pairs/join_pair_kernels.hpp"

namespace orvane {

class Predicate;
class VectorDataMngr;

// One join condition as pair generation reads it: probe column binop build column.
struct JoinCondition {
    uint64 probeColumn;
    uint64 buildColumn;
    Binop binop;
};

// The build side of the bucketed hash join: the rows of one stored predicate, bucketed by the
// hash of their key columns and laid out bucket after bucket in `data`. Directory entry b
// holds the end offset of bucket b's rows (bits 0 to 47) and the bloom bits of its hashes
// (bits 48 to 63). Filled in three phases: concurrent sinks (addDataChunkSel) split each chunk
// by bucket without copying rows, one initDirectory sizes everything, and concurrent builds of
// disjoint bucket ranges copy each row once into place. After clearStats the table is only
// read, by any number of probes.
class JoinHashTable {
public:
    // The rows of one sink chunk that fall into one bucket, in increasing row order.
    struct DataChunkSel {
        DataChunkSel(DataChunk* chunk, SelectionVector& sel, uint64 count);
        DataChunk* chunk;
        SelectionVector sel;
        uint64 count;
    };

    // The bookkeeping of the sink phase.
    struct JoinHashTableStats {
        explicit JoinHashTableStats(uint64 buckets);
        std::vector<std::atomic<uint64>> counts;
        std::vector<std::vector<DataChunkSel>> pending;
        // Each guards its bucket's pending list.
        std::vector<std::mutex> bucketMutexes;
        // The stored sink chunks, each with its hash column last; guarded by mutex.
        std::vector<std::unique_ptr<DataChunk>> chunks;
        std::mutex mutex;
    };

    // Refuses key or payload positions beyond the predicate's columns.
    JoinHashTable(Predicate* predicate, const std::vector<uint64>& keys, const std::vector<uint64>& payloads,
                  uint64 bucketHint);
    ~JoinHashTable();
    JoinHashTable(const JoinHashTable&) = delete;
    JoinHashTable& operator=(const JoinHashTable&) = delete;

    // hash AND (buckets - 1) for each of the count hashes, as a flat UBIGINT vector.
    Vector calculateBucketVector(Vector& hashes, uint64 count) const;
    // Sinks a chunk whose row i has hash hashes[i]; the hash vector is moved into the table.
    void addDataChunkSel(Vector& hashes, DataChunk& chunk);
    // Once, after the last sink: end offsets, and `data` sized to the row count. Refuses a
    // table whose rows a pair selection could not address.
    void initDirectory();
    // Copies the rows of buckets first to last (inclusive) into place and sets their bloom bits.
    void build(uint64 first, uint64 last);
    void build(uint64 bucket, std::vector<std::shared_ptr<VectorDataMngr>>& stringBuffers);
    // Attaches one build task's string storage to the STRING columns of `data`.
    void mergeStringDataMngr(std::vector<std::shared_ptr<VectorDataMngr>>& stringBuffers);
    void clearStats();
    void setReady() { ready = true; }
    bool isReady() const { return ready; }
    // Whether the table serves this request: the keys in the same order (the hash combines
    // them in order, so another order would hash a probe differently) and the same payloads
    // in any order.
    bool checkKeys(const std::vector<uint64>& keys, const std::vector<uint64>& payloads) const;
    // Rows sunk into each bucket so far, bucket 0 first; empty after clearStats.
    std::vector<uint64> bucketRowCounts() const;

    // Pair generation: the first condition walks the probe rows' candidates (their buckets
    // when bucketed, else the whole table), the further ones filter the pairs in place.
    uint64 probe(uint64& probePos, uint64& bucketPos, DataChunk& probeChunk, Vector& hashes,
                 SelectionVector& probeSel, SelectionVector& buildSel, const std::vector<JoinCondition>& conditions,
                 bool bucketed) const;
    // The first-condition dispatch: the comparison by binop, the value rule by the key types.
    uint64 probeFirst(Vector& probeKey, uint64 buildColumn, const ProbeWalk& walk, uint64 probeCount,
                      uint64& probePos, uint64& bucketPos, SelectionVector& probeSel, SelectionVector& buildSel,
                      Binop binop) const;
    // The further-condition dispatch over pairCount candidate pairs.
    uint64 probeNext(Vector& probeKey, uint64 buildColumn, uint64 probeCount, SelectionVector& probeSel,
                     SelectionVector& buildSel, uint64 pairCount, Binop binop) const;

    DataChunk& getDataChunk() { return data; }
    const uint64* getDirectory() const { return directory.get(); }
    uint64 getBuckets() const { return buckets; }
    const std::vector<uint64>& getKeys() const { return keys; }
    bool isUsedColumn(uint64 column) const { return column < usedColumns.size() && usedColumns[column]; }
    std::string toString() const;

    // Refuses a row count beyond what a 32-bit pair selection entry addresses.
    static void checkRowCapacity(uint64 rows);

private:
    // A used column of `data`, widened once for the pair kernels.
    const JoinKeys& buildKeys(uint64 column) const;

    uint64 buckets;
    Predicate* predicate;
    std::vector<uint64> keys;
    std::vector<uint64> payloads;
    std::vector<bool> usedColumns;
    std::unique_ptr<uint64[]> directory;
    DataChunk data;
    std::unique_ptr<JoinHashTableStats> stats;
    bool ready = false;
    std::unique_ptr<std::mutex[]> columnMutexes;
    mutable std::unique_ptr<std::once_flag[]> widenedOnce;
    mutable std::vector<JoinKeys> widened;
};

// The OR of the bloom bits of the hashes of rows sel[0 .. count - 1] (rows 0 .. count - 1
// when sel has no buffer).
uint64 bloomFilter16BitVector(Vector& hashes, SelectionVector& sel, uint64 count);
// size 0 gives 0, 16 the 16-bit filter; other sizes are refused.
uint64 bloomFilterBitVector(uint64 size, Vector& hashes, SelectionVector& sel, uint64 count);

} // namespace orvane
