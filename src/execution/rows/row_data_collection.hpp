#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "engine/storage/block_handle.hpp"
#include "engine/storage/buffer_handle.hpp"

namespace orvane {

class BufferManager;

// One buffer-manager block of a RowDataCollection.
struct RowDataBlock {
    RowDataBlock(BufferManager& bufferManager, uint64 capacity, uint64 entrySize);

    std::shared_ptr<BlockHandle> block;
    // Entries (fixed-size collections) or bytes (variable-size ones) the block can hold.
    uint64 capacity;
    uint64 entrySize;
    // Entries placed in the block.
    uint64 count = 0;
    // Bytes used; kept for variable-size entries only.
    uint64 byteOffset = 0;
};

// One run of entries placed in one block by one build call.
struct BlockAppendEntry {
    data_ptr_t basePointer;
    uint64 count;
};

// Hands out places for entries in blocks of the buffer manager: fixed-size entries (rows of
// one width) or variable-size ones (heap entries of rows), depending on whether build is
// given entry sizes. Entries never move: blocks are never compacted and merge moves whole
// blocks, so an address stays valid while its block is pinned and its collection (or the one
// it was merged into) lives.
//
// build and merge may run on several threads at once; each takes the collection's mutex
// only while it reserves places or moves blocks, and two collections' mutexes are never held
// together.
class RowDataCollection {
public:
    // blockCapacity: entries per block for fixed-size collections, bytes for variable-size
    // ones (entrySize 1). With keepPinned, every block it creates stays pinned for the
    // collection's life.
    RowDataCollection(BufferManager& bufferManager, uint64 blockCapacity, uint64 entrySize, bool keepPinned);
    RowDataCollection(const RowDataCollection&) = delete;
    RowDataCollection& operator=(const RowDataCollection&) = delete;

    // Reserves places for n entries and writes their addresses into keyLocations. With
    // entrySizes, entry i takes entrySizes[i] bytes (0 allowed) and its address goes to
    // keyLocations[i]; an entry larger than a block gets a block of its own, sized to fit.
    // Without, every entry takes entrySize bytes and entry i's address goes to
    // keyLocations[sel(i)] (identity when sel is null). Returns the pins the caller keeps
    // while it writes into the places.
    std::vector<std::unique_ptr<BufferHandle>> build(uint64 n, data_ptr_t keyLocations[], const uint64 entrySizes[],
                                                     const SelectionVector* sel);
    // Moves all of other's blocks (and pins) to the end of this collection; other is left empty.
    void merge(RowDataCollection& other);

    uint64 getCount() const;
    bool keepsBlocksPinned() const { return keepPinned; }
    uint64 getEntrySize() const { return entrySize; }
    uint64 getBlockCapacity() const { return blockCapacity; }
    // Not synchronised: read while no build or merge runs.
    const std::vector<RowDataBlock>& getBlocks() const { return blocks; }

private:
    // Places as many of the n entries as fit into the pinned block; returns how many.
    uint64 appendToBlock(RowDataBlock& block, BufferHandle& handle, std::vector<BlockAppendEntry>& appendEntries,
                         uint64 n, const uint64 entrySizes[]);
    // Whether the block may take more entries without growing.
    bool hasRoom(const RowDataBlock& block, bool variableSize) const;

    BufferManager& bufferManager;
    uint64 count = 0;
    uint64 blockCapacity;
    uint64 entrySize;
    std::vector<RowDataBlock> blocks;
    std::vector<std::unique_ptr<BufferHandle>> pinnedHandles;
    // Guards count, blocks and pinnedHandles.
    mutable std::mutex mutex;
    bool keepPinned;
};

} // namespace orvane
