#pragma once

#include <algorithm>
#include <memory>

#include "core/numeric_types.hpp"
#include "execution/hash_tables/ht_entry.hpp"

namespace orvane {

class BufferHandle;
class BufferManager;
class SelectionVector;

// The slot array of a join table: open addressing over HTEntry64 slots, probed linearly from
// SlotPosition::home, one slot per distinct key hash holding the first row of the chain of
// stored rows with that hash. Each stored row keeps its key hash at hashOffset and the address
// of the next row of its chain at nextOffset (null ends a chain), so neither linking nor
// growing hashes a key again. Linking is safe on many threads at once; lookups only read.
class JoinChainDirectory {
public:
    explicit JoinChainDirectory(BufferManager& bufferManager);
    ~JoinChainDirectory();
    JoinChainDirectory(const JoinChainDirectory&) = delete;
    JoinChainDirectory& operator=(const JoinChainDirectory&) = delete;

    // Where stored rows keep their hash and their link; set once, before the first reset.
    void setRowOffsets(uint64 hash, uint64 next) {
        hashOffset = hash;
        nextOffset = next;
        rowEnd = std::max(hash, next) + sizeof(uint64);
    }
    // Whether `rows` rows would pass three quarters of the slots (always, before the first reset).
    bool overLoaded(uint64 rows) const { return rows * 4 > capacity * 3; }
    // The slot count a rebuild for `rows` rows takes: `minimum` (a power of two) while that
    // holds them at three quarters load, else the power of two that leaves them at most two
    // thirds full, so that a table growing by deltas rebuilds at doublings only.
    static uint64 capacityFor(uint64 rows, uint64 minimum);
    // Replaces the slots by `newCapacity` empty ones, cleared by `threads` threads.
    void reset(uint64 newCapacity, uint64 threads);
    // Puts each of the count rows at the head of the chain of its hash, starting the chain in
    // an empty slot when there is none.
    void link(data_ptr_t const* rows, uint64 count);
    // heads[i - from] = the first row of the chain of hashes[sel[i]], or null, for i in
    // [from, to): the slots and rows of many probe rows are fetched at once instead of one
    // miss after the other.
    void heads(const uint64* hashes, const SelectionVector& sel, uint64 from, uint64 to, data_ptr_t* heads) const;

    data_ptr_t next(const_data_ptr_t row) const {
        data_ptr_t next;
        __builtin_memcpy(&next, row + nextOffset, sizeof(data_ptr_t));
        return next;
    }
    uint64 storedHash(const_data_ptr_t row) const {
        uint64 hash;
        __builtin_memcpy(&hash, row + hashOffset, sizeof(uint64));
        return hash;
    }
    uint64 getCapacity() const { return capacity; }

private:
    // The walk of one hash from its home slot, for the rare salt shared by another hash.
    data_ptr_t head(uint64 hash) const;

    BufferManager& bufferManager;
    uint64 hashOffset = 0;
    uint64 nextOffset = 0;
    // One past the last row byte a probe reads: the hash and the link are the last columns.
    uint64 rowEnd = 1;
    std::unique_ptr<BufferHandle> handle;
    HTEntry64* slots = nullptr;
    uint64 capacity = 0;
    uint64 bitmask = 0;
    uint64 positionShift = 64;
};

} // namespace orvane
