#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "core/numeric_types.hpp"
#include "execution/hash_tables/join_chain_directory.hpp"
#include "execution/hash_tables/prl_hash_table.hpp"

namespace orvane {

class BufferHandle;
class DataChunk;
class SelectionVector;
class Vector;
struct VectorData;

// The build side of equi-joins: a multimap from key values to stored rows. Each row holds the
// key columns, then the payload columns, then the hash of its keys, then the address of the
// next row of its chain. Rows are added by many threads at once and linked into the chain of
// their key hash in the table's own JoinChainDirectory (the base class's slots stay unused):
// at once when the directory was sized for them (expectRows), else by finalize, after which
// probe and match read the table from any number of threads. A slot holds the head of one
// chain: rows of equal key hash share it, so many rows of one key cost one slot walk, not a
// probe sequence as long as their number. Duplicates are kept. Keys with a NULL never match,
// NULL against NULL included.
class RowLayoutJoinHashTable : public PRLHashTable {
public:
    // keys and payloads are positions into sourceTypes, the columns of the added chunks.
    RowLayoutJoinHashTable(BufferManager& bufferManager, const std::vector<LogicalType>& sourceTypes,
                           const std::vector<uint64>& keys, const std::vector<uint64>& payloads, uint64 capacity,
                           bool flag);

    bool isReady() const { return ready.load(std::memory_order_acquire); }
    std::vector<uint64> getKeys() const { return keys; }
    std::vector<uint64> getPayloads() const { return payloads; }
    // Whether every stored column's type equals the source type at its position.
    bool checksTypes(const std::vector<LogicalType>& sourceTypes) const;
    // Whether keys and payloads equal the table's, each compared as sorted lists.
    bool checkKeysAndPayloads(const std::vector<uint64>& otherKeys, const std::vector<uint64>& otherPayloads) const;

    // Adds every row of a chunk in source column order; safe on many threads at once.
    void addChunk(DataChunk& chunk) override;
    // Adds the rows of a chunk of the table's key and payload columns, in layout order.
    void addLayoutRows(DataChunk& rows);
    // Prepares for about `rows` rows before the first row arrives (later calls change
    // nothing): the directory is sized for them (cleared on up to `threads` threads), so that
    // adds chain their rows at once while they are in cache, and a large table takes row
    // blocks of several MiB, so that its sinks allocate rarely.
    void expectRows(uint64 rows, uint64 threads);
    // Reserves count row places and writes their addresses into addresses; returns whether
    // the caller chains them at once (the directory holds them under its load limit).
    bool newBlocks(uint64 count, Vector& addresses);
    // Gives every row added since the previous finalize that has none its slot, on up to
    // `threads` threads; runs after those adds returned. Past three quarters load every row is
    // linked anew into a larger directory.
    void finalize(uint64 threads = 1);
    // The directory's slot count; 0 until expectRows or a finalize with rows sized it. Hides
    // the base class's, whose slots a join table does not use.
    uint64 getCapacity() const { return directory.getCapacity(); }

    // One resumable step of the inner-join probe: up to 1024 key-equal (probe row, stored row)
    // pairs, the payloads of the stored rows gathered into result (row r pairs with probe row
    // probeSelection[r]). probeKeys holds the probe keys in key order, hashes their
    // DataChunk::hash. Start probeRow and chainOffset at 0 and call again until probeRow
    // reaches the chunk's row count. Both selections need 1024 entries.
    void probe(uint64& probeRow, uint64& chainOffset, DataChunk& probeKeys, Vector& hashes,
               SelectionVector& probeSelection, SelectionVector& pairSelection, DataChunk& result);
    // Appends every probe row to matchSelection (some stored row has equal keys) or to
    // noMatchSelection, after the counts given. Both selections need room for the chunk.
    void match(DataChunk& probeKeys, Vector& hashes, SelectionVector& matchSelection, uint64& matchCount,
               SelectionVector& noMatchSelection, uint64& noMatchCount);

    // Another join table of the same column types adds its rows to this one.
    void combine(PRLHashTable& other) override;

    // Brings the table to new source types, replacing it when a stored column's type changes.
    static void cast(BufferManager& bufferManager, std::unique_ptr<RowLayoutJoinHashTable>& table,
                     std::vector<LogicalType> sourceTypes);
    // Adds source's rows to target, widening target's columns to the common types first.
    static void castAndCombine(BufferManager& bufferManager, std::unique_ptr<RowLayoutJoinHashTable>& target,
                               RowLayoutJoinHashTable& source);

protected:
    void rowHashes(Vector& rows, uint64 count, Vector& hashes) override;
    // Links stored rows [from, to) into the directory, on up to `threads` threads when they are many.
    void linkRows(uint64 from, uint64 to, uint64 threads);

private:
    // A stored column the fixed-width probe reads: its layout position, offset and byte width.
    struct FixedCell {
        uint64 column;
        uint64 offset;
        uint64 width;
    };

    uint64 keyCount() const { return keys.size(); }
    // Whether a probe of these keys (in key order) takes probeFixedWidth: the table's keys are
    // integers, its payloads of fixed width, and the probe keys of the stored key types.
    bool probesFixedWidth(const DataChunk& probeKeys) const;
    // probe for integer keys: each chain row is compared and its payloads are copied in one
    // visit, while it is in cache. Pairs are counted after the comparison.
    void probeFixedWidth(uint64& probeRow, uint64& chainOffset, DataChunk& probeKeys, const VectorData& hashData,
                         SelectionVector& probeSelection, DataChunk& result);
    // probe for any key types: up to 1024 chain rows as candidates, then one RowOperations::equal
    // over them and a gather of the payloads of those that matched.
    void probeCandidates(uint64& probeRow, uint64& chainOffset, DataChunk& probeKeys, const VectorData& hashData,
                         SelectionVector& probeSelection, SelectionVector& pairSelection, DataChunk& result);
    // Rows that fit the current block and the reserve; under buildMutex.
    uint64 reservedRoom() const;
    // Writes rows 0 .. count - 1 of the views of a chunk's key and payload columns, with their
    // hashes, to places, one row after the other, so that each row is written while in cache.
    // For rowWise tables; the link is written when the row is chained.
    void writeRows(const VectorData* data, const uint64* hashes, data_ptr_t const* places, uint64 count) const;
    // Allocates a row block outside the held buildMutex and adds it to the reserve; the caller
    // saw no other sink allocating. The block is dropped when expectRows resized the blocks.
    void reserveBlock(std::unique_lock<std::mutex>& guard);
    // A row block of blockRows rows.
    std::unique_ptr<BufferHandle> allocateRowBlock(uint64 blockRows);
    uint64 hashOffset() const { return layout.offsets[columns.size()]; }
    uint64 nextOffset() const { return layout.offsets.back(); }
    // The source types of a table: each stored column's type at its source position.
    std::vector<LogicalType> sourceTypesFor(std::vector<LogicalType> layoutTypes) const;

    std::vector<uint64> keys;
    std::vector<uint64> payloads;
    // keys, then payloads: the source position of each stored column.
    std::vector<uint64> columns;
    // The stored payload column types, in layout order.
    std::vector<LogicalType> payloadTypes;
    // Whether the keys are integers and the payloads of fixed width.
    bool fixedWidth = false;
    // The cells of the keys and of the payloads; width 0 for a column of variable width.
    std::vector<FixedCell> fixedKeys;
    std::vector<FixedCell> fixedPayloads;
    // Whether every stored column has a fixed width and all validity flags share one byte:
    // rows are then written by writeRows rather than the general scatter.
    bool rowWise = false;
    uint64 sourceColumnCount = 0;
    // The least slot count of a directory, a power of two.
    uint64 initialCapacity;
    JoinChainDirectory directory;
    // Guards the reservation of row places and the whole of finalize.
    std::mutex buildMutex;
    // Whether a sink is allocating a row block outside buildMutex; blockAllocated tells the
    // sinks waiting for it when it is done.
    bool allocatingBlock = false;
    std::condition_variable blockAllocated;
    // Bytes of the reserve's last block (the next in use) that sinks had the kernel fill.
    uint64 prefaultedBytes = 0;
    // Rows [0, insertedRows) have their slot.
    uint64 insertedRows = 0;
    // Whether, since the last finalize, some adds chained their rows and some did not.
    bool linkedOnAdd = false;
    bool unlinkedOnAdd = false;
    std::atomic<bool> ready = true;
};

// Copies every stored row of source into target, converting each column to target's type
// and recomputing the hash; target is left to be finalized.
void insert(RowLayoutJoinHashTable& source, RowLayoutJoinHashTable& target);

} // namespace orvane
