#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "execution/hash_tables/ht_entry.hpp"
#include "execution/hash_tables/packed_row_keys.hpp"
#include "execution/rows/row_data_collection.hpp"
#include "execution/rows/row_layout.hpp"

namespace orvane {

class BufferHandle;
class BufferManager;
class DataChunk;
class SelectionVector;
class Vector;

// An open-addressing set of rows in a RowLayout: each distinct row is stored once, found by
// its hash and confirmed by a NULL-safe comparison of all layout columns. Rows are appended
// to pinned buffer-manager blocks and never move; the slot array holds, per row, a salt of its
// hash and its address (HTEntry64), probed linearly from a remix of the hash, with
// wrap-around, in a power-of-two array kept at most three quarters full.
//
// The hash of a row must be DataChunk::hash over all its layout columns (hashChunk): the
// table recomputes it from the stored rows when it grows, partitions or hands rows on, so
// that slots need not keep it.
//
// A table allowed to (allowPackedKeys) keeps rows of a few integer columns as packed keys of
// one 64-bit word (PackedRowKeys) while every row packs: each slot then holds a row's whole key,
// so a probe touches one cache line and never the row, and the stored rows are the keys alone.
// Such a table is kept at most half full. A row that needs more turns the keys into two-word
// ones, and a row that does not pack at all turns the table into the general form; either
// change keeps every row at its position.
//
// No lock: every insert is serialised by the owner; scans and lookups without insertion only
// read and may run in parallel with each other.
class PRLHashTable {
public:
    // Bytes of every row block.
    static constexpr uint64 BLOCK_SIZE = 262136;
    static constexpr uint64 DEFAULT_CAPACITY = 16384;
    // The first slot count of one partition of a partitioned table: a set that is recreated
    // every recursive iteration must start cheaply, and doubling catches up with big ones.
    static constexpr uint64 PARTITION_CAPACITY = 1024;
    static constexpr uint64 MAXIMUM_CAPACITY = uint64(1) << 60;

    PRLHashTable(BufferManager& bufferManager, const std::vector<LogicalType>& types, uint64 capacity, bool flag);
    // Without layout, slots or heap, for a subclass that calls initialize itself.
    explicit PRLHashTable(BufferManager& bufferManager);
    PRLHashTable(const PRLHashTable&) = delete;
    PRLHashTable& operator=(const PRLHashTable&) = delete;
    virtual ~PRLHashTable();

    // capacity: the initial slot count, a power of two from 1 to MAXIMUM_CAPACITY.
    void initialize(const std::vector<LogicalType>& types, uint64 capacity, bool flag);
    // Keeps rows as packed keys while they pack; only for an empty table. A table in packed
    // form writes no row addresses in findOrCreateGroups.
    void allowPackedKeys();
    bool holdsPackedKeys() const { return packing.has_value(); }
    // The packing of the rows while the table is in packed form.
    const std::optional<PackedRowKeys>& packedKeys() const { return packing; }
    // Inserts the rows of count packed keys (of this table's packing, which it must still hold);
    // newRows, if given, receives the positions in keys of the rows that were not yet stored,
    // ascending.
    void addPackedKeys(const uint64* keys, uint64 count, uint64& newCount, SelectionVector* newRows);

    // Inserts the rows not yet present, hashing them over all columns.
    virtual void addChunk(DataChunk& chunk);
    void addChunk(Vector& hashes, DataChunk& chunk);

    // chunk holds rows of the layout's column types, in layout order; hashes their hashes.
    // Element i of addresses (an ADDRESS vector with room for the chunk) receives the address
    // of the stored row equal to chunk row i. Counts start at 0; the selections receive
    // chunk positions from index 0 on. With create false nothing is written to the table, and
    // the address of a row not found means nothing.
    void findOrCreateGroups(Vector& hashes, DataChunk& chunk, Vector& addresses);
    void findOrCreateGroups(Vector& hashes, DataChunk& chunk, Vector& addresses, uint64& foundCount, bool create,
                            SelectionVector& foundRows);
    void findOrCreateGroups(Vector& hashes, DataChunk& chunk, Vector& addresses, uint64& newCount,
                            SelectionVector& newRows);
    void findOrCreateGroupsInternal(Vector& hashes, DataChunk& chunk, Vector& addresses, uint64& foundCount,
                                    uint64& newCount, bool create, SelectionVector* foundRows,
                                    SelectionVector* newRows);

    // Up to count rows in insertion order from position into the chunk's columns (as many
    // leading layout columns as the chunk has), at most the chunk's capacity; returns the
    // rows read and sets the chunk's count. addresses receives the rows' addresses.
    uint64 scan(uint64 position, DataChunk& chunk, uint64 count);
    uint64 scan(uint64 position, DataChunk& chunk, Vector& addresses, uint64 count);
    // Up to count (address, hash) pairs of the rows from storage position on; advances
    // position past them and returns how many were written.
    uint64 scanRawEntries(uint64& position, Vector& addresses, Vector& hashes, uint64 count);

    // Adds every row of other (a table of the same kind and column types).
    virtual void combine(PRLHashTable& other);
    // Routes every row to parts[hash >> shift] (created on demand), then hands this table's
    // string heap to the first part that received rows. parts must hold every index the
    // shift can select.
    void partition(std::vector<std::unique_ptr<PRLHashTable>>& parts, uint64 shift);
    // Inserts count (at most 1024) rows of a table with this layout, given by address and
    // hash; returns the ADDRESS vector of the rows in this table.
    Vector move(Vector& addresses, Vector& hashes, uint64 count);
    Vector move(Vector& addresses, Vector& hashes, uint64 count, SelectionVector* newRows, uint64& newCount);

    // Takes over every block of other's string heap, so that strings kept from other's rows
    // live as long as this table. Relies on the heap's own lock, not on the table's owner.
    void mergeStringHeap(PRLHashTable& other) { stringHeap->merge(*other.stringHeap); }
    // A new slot array of the given power-of-two capacity holding every stored row.
    void resize(uint64 capacity);
    // Starts a new row block; the rows of the current one stay where they are.
    void newBlock();

    uint64 getSize() const { return entryCount; }
    uint64 getCapacity() const { return capacity; }
    std::vector<LogicalType> getTypes() const { return types; }
    const RowLayout& getLayout() const { return layout; }
    std::string toString(bool onlyOccupied) const;

    // DataChunk::hash over all columns; a chunk without columns hashes every row to 0.
    static void hashChunk(DataChunk& chunk, Vector& hashes);
    static void hashChunk(DataChunk& chunk, Vector& hashes, const std::vector<uint64>& columns);

protected:
    // The hashes of count stored rows, as their inserts computed them.
    virtual void rowHashes(Vector& rows, uint64 count, Vector& hashes);
    // Takes a layout computed by a subclass; rows and slots must still be empty.
    void setLayout(RowLayout newLayout);
    // Rows of `width` bytes from now on (at least 8, so rows keep distinct addresses).
    void useRowWidth(uint64 width);
    data_ptr_t rowAt(uint64 index) const {
        return blockPointers[index / rowsPerBlock] + (index % rowsPerBlock) * rowWidth;
    }
    // The rows of a table in packed form, taken out of it by takePackedRows.
    struct PackedRows {
        PackedRowKeys packing;
        uint64 rowCount;
        uint64 rowsPerBlock;
        uint64 rowWidth;
        std::vector<std::unique_ptr<BufferHandle>> blocks;
        std::vector<data_ptr_t> pointers;
        // Unpacks up to a chunk of rows from row start on into the chunk; returns how many.
        uint64 unpack(uint64 start, DataChunk& chunk) const;
    };
    // Empties the table into fresh rows of newRowWidth bytes and slots of slotBytes, all
    // allocated first, and hands over the packed rows it held.
    PackedRows takePackedRows(uint64 newRowWidth, uint64 slotBytes);
    // Turns the packed form into the general one; every row keeps its position.
    void leavePackedForm();
    // Packs every row again by wider, a packing of more words; every row keeps its position.
    void widenPackedKeys(const PackedRowKeys& wider);
    // findOrCreateGroupsInternal for a table in packed form, given the chunk rows' keys; rows
    // marked in misfit (if given) are skipped.
    void findOrCreatePackedKeys(const uint64* keys, const uint8* misfit, uint64 count, uint64& foundCount,
                                uint64& newCount, bool create, SelectionVector* foundRows, SelectionVector* newRows);
    template <uint64 WORDS>
    void findOrCreatePackedKeysOf(const uint64* keys, const uint8* misfit, uint64 count, uint64& foundCount,
                                  uint64& newCount, bool create, SelectionVector* foundRows, SelectionVector* newRows);
    // Gives the packed key a slot, or records the one key whose slot would read as empty.
    template <uint64 WORDS>
    void insertPackedSlot(const uint64* key);
    // Gives every key of an old slot array a slot in the current one.
    void refillPackedSlots(const uint64* oldSlots, uint64 oldCapacity);
    template <uint64 WORDS>
    void insertPackedSlots(const uint64* oldSlots, uint64 oldCapacity);
    // Unpacks rows position .. position + count - 1 of a table in packed form into rows 0 ..
    // count - 1 of the chunk's first `columns` columns.
    void unpackPackedRows(uint64 position, uint64 count, DataChunk& chunk, uint64 columns) const;
    // Whether holding `rows` rows in the current slot array would pass the load limit.
    bool overLoaded(uint64 rows) const;
    bool overLoaded(uint64 rows, uint64 slotCount) const;
    // Doubles the slot array until `rows` rows fit under the load limit.
    void growFor(uint64 rows);
    // A fresh slot array of newCapacity slots filled with the first rowCount rows.
    void rebuildSlots(uint64 newCapacity, uint64 rowCount);
    // Gives count rows (not yet in the slot array) a slot each, without comparing keys.
    virtual void insertSlots(Vector& rows, Vector& hashes, uint64 count);
    // Makes sure count more rows can be placed without allocating.
    void reserveRows(uint64 count);
    // The place of the next row, from reserved blocks.
    data_ptr_t nextRow();
    std::unique_ptr<BufferHandle> allocateBlock();

    std::vector<LogicalType> types;
    BufferManager& bufferManager;
    RowLayout layout;
    std::unique_ptr<RowDataCollection> stringHeap;
    // Bytes per stored row: the layout's width, at least 8 so rows keep distinct addresses.
    uint64 rowWidth = 0;
    uint64 rowsPerBlock = 0;
    uint64 capacity = 0;
    uint64 entryCount = 0;
    bool tableFlag = false;
    // Full blocks, then the block being filled (lastBlockFill rows).
    std::vector<std::unique_ptr<BufferHandle>> blocks;
    std::vector<data_ptr_t> blockPointers;
    // Blocks reserved ahead of an insert, so that no allocation fails halfway through it.
    std::vector<std::unique_ptr<BufferHandle>> spareBlocks;
    std::unique_ptr<BufferHandle> slotsHandle;
    HTEntry64* slots = nullptr;
    uint64 lastBlockFill = 0;
    uint64 bitmask = 0;
    uint64 positionShift = 64;
    // Set while the table is in packed form. Its slots, of as many words as a key, then hold
    // each key word ^ PACKED_SLOT_FLIP, so that zero still marks an empty slot; the key of
    // PACKED_SLOT_FLIP words itself has no slot and is recorded in packedFlipKeyStored.
    static constexpr uint64 PACKED_SLOT_FLIP = uint64(1) << 63;
    std::optional<PackedRowKeys> packing;
    bool packedFlipKeyStored = false;
};

} // namespace orvane
