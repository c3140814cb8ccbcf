#include "execution/hash_tables/prl_hash_table.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "engine/storage/buffer_manager.hpp"
#include "execution/hash_tables/prl_probe_scratch.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "execution/rows/row_operations.hpp"

namespace orvane {

// The packed form of PRLHashTable: keys of one or two words in the slots, rows as keys in
// insertion order, and the changes of form that keep every row in place.

void PRLHashTable::allowPackedKeys() {
    if (entryCount > 0 || !layout.aggregates.empty()) {
        ErrorHandler::errorGeneric(PACKED_KEYS_ERROR);
    }
    packing = PackedRowKeys::forTypes(types);
    if (packing) {
        useRowWidth(packing->words() * sizeof(uint64));
        // Blocks reserved for wider rows would hold fewer keys than rowsPerBlock now says.
        spareBlocks.clear();
    }
}

namespace {

// The slots of a table in packed form hold each word of a key XOR PACKED_SLOT_FLIP, so that a
// slot of zero words is empty; the one key of all-flip words has no slot.
template <uint64 WORDS>
bool slotEmpty(const uint64* slot) {
    for (uint64 w = 0; w < WORDS; w++) {
        if (slot[w] != 0) {
            return false;
        }
    }
    return true;
}

template <uint64 WORDS>
bool slotHolds(const uint64* slot, const uint64* wanted) {
    for (uint64 w = 0; w < WORDS; w++) {
        if (slot[w] != wanted[w]) {
            return false;
        }
    }
    return true;
}

} // namespace

void PRLHashTable::findOrCreatePackedKeys(const uint64* keys, const uint8* misfit, uint64 count,
                                          uint64& foundCount, uint64& newCount, bool create,
                                          SelectionVector* foundRows, SelectionVector* newRows) {
    if (packing->words() == 1) {
        findOrCreatePackedKeysOf<1>(keys, misfit, count, foundCount, newCount, create, foundRows, newRows);
    } else {
        findOrCreatePackedKeysOf<2>(keys, misfit, count, foundCount, newCount, create, foundRows, newRows);
    }
}

template <uint64 WORDS>
void PRLHashTable::findOrCreatePackedKeysOf(const uint64* keys, const uint8* misfit, uint64 count,
                                            uint64& foundCount, uint64& newCount, bool create,
                                            SelectionVector* foundRows, SelectionVector* newRows) {
    auto* slotWords = reinterpret_cast<uint64*>(slots);
    uint64* positions = ProbeScratch::forRows(count).positions.data();
    for (uint64 i = 0; i < count; i++) {
        positions[i] = SlotPosition::home(PackedRowKeys::hashOf<WORDS>(keys + i * WORDS), positionShift);
    }
    auto prefetchSlot = [&](uint64 i) {
        const uint64* slot = slotWords + positions[i] * WORDS;
        create ? __builtin_prefetch(slot, 1) : __builtin_prefetch(slot, 0);
    };
    for (uint64 i = 0; i < std::min(count, PROBE_PREFETCH_DISTANCE); i++) {
        prefetchSlot(i);
    }
    for (uint64 i = 0; i < count; i++) {
        if (i + PROBE_PREFETCH_DISTANCE < count) {
            prefetchSlot(i + PROBE_PREFETCH_DISTANCE);
        }
        if (misfit != nullptr && misfit[i]) {
            continue;
        }
        const uint64* key = keys + i * WORDS;
        uint64 wanted[WORDS];
        for (uint64 w = 0; w < WORDS; w++) {
            wanted[w] = key[w] ^ PACKED_SLOT_FLIP;
        }
        bool found;
        if (slotEmpty<WORDS>(wanted)) {
            found = packedFlipKeyStored;
            packedFlipKeyStored = packedFlipKeyStored || create;
        } else {
            uint64 position = positions[i];
            while (!slotEmpty<WORDS>(slotWords + position * WORDS) &&
                   !slotHolds<WORDS>(slotWords + position * WORDS, wanted)) {
                position = (position + 1) & bitmask;
            }
            uint64* slot = slotWords + position * WORDS;
            found = !slotEmpty<WORDS>(slot);
            if (!found && create) {
                std::copy(wanted, wanted + WORDS, slot);
            }
        }
        if (found) {
            if (foundRows != nullptr) {
                foundRows->setIndex(foundCount, i);
            }
            foundCount++;
        } else if (create) {
            std::memcpy(nextRow(), key, WORDS * sizeof(uint64));
            entryCount++;
            if (newRows != nullptr) {
                newRows->setIndex(newCount, i);
            }
            newCount++;
        }
    }
}

void PRLHashTable::addPackedKeys(const uint64* keys, uint64 count, uint64& newCount, SelectionVector* newRows) {
    newCount = 0;
    if (count == 0) {
        return;
    }
    growFor(entryCount + count);
    reserveRows(count);
    uint64 foundCount = 0;
    findOrCreatePackedKeys(keys, nullptr, count, foundCount, newCount, true, nullptr, newRows);
}

void PRLHashTable::unpackPackedRows(uint64 position, uint64 count, DataChunk& chunk, uint64 columns) const {
    // The keys of a block lie one after another: each block's run is unpacked at once.
    for (uint64 done = 0; done < count;) {
        const uint64 row = position + done;
        const uint64 run = std::min(count - done, rowsPerBlock - row % rowsPerBlock);
        packing->unpack(reinterpret_cast<const uint64*>(rowAt(row)), run, chunk, columns, done);
        done += run;
    }
}

template <uint64 WORDS>
void PRLHashTable::insertPackedSlot(const uint64* key) {
    uint64 value[WORDS];
    for (uint64 w = 0; w < WORDS; w++) {
        value[w] = key[w] ^ PACKED_SLOT_FLIP;
    }
    if (slotEmpty<WORDS>(value)) {
        packedFlipKeyStored = true;
        return;
    }
    auto* slotWords = reinterpret_cast<uint64*>(slots);
    uint64 position = SlotPosition::home(PackedRowKeys::hashOf<WORDS>(key), positionShift);
    while (!slotEmpty<WORDS>(slotWords + position * WORDS)) {
        position = (position + 1) & bitmask;
    }
    std::copy(value, value + WORDS, slotWords + position * WORDS);
}

template <uint64 WORDS>
void PRLHashTable::insertPackedSlots(const uint64* oldSlots, uint64 oldCapacity) {
    for (uint64 s = 0; s < oldCapacity; s++) {
        const uint64* slot = oldSlots + s * WORDS;
        if (slotEmpty<WORDS>(slot)) {
            continue;
        }
        uint64 key[WORDS];
        for (uint64 w = 0; w < WORDS; w++) {
            key[w] = slot[w] ^ PACKED_SLOT_FLIP;
        }
        insertPackedSlot<WORDS>(key);
    }
}

void PRLHashTable::refillPackedSlots(const uint64* oldSlots, uint64 oldCapacity) {
    if (packing->words() == 1) {
        insertPackedSlots<1>(oldSlots, oldCapacity);
    } else {
        insertPackedSlots<2>(oldSlots, oldCapacity);
    }
}

PRLHashTable::PackedRows PRLHashTable::takePackedRows(uint64 newRowWidth, uint64 slotBytes) {
    PackedRows taken{*packing, entryCount, rowsPerBlock, rowWidth, {}, {}};
    const uint64 width = std::max<uint64>(newRowWidth, sizeof(uint64));
    const uint64 newRowsPerBlock = std::max(BLOCK_SIZE, width) / width;
    // Everything the new form needs is allocated before anything changes, so a failed
    // allocation leaves the table as it was.
    std::unique_ptr<BufferHandle> newSlots = bufferManager.allocate(capacity * slotBytes);
    std::vector<std::unique_ptr<BufferHandle>> newBlocks;
    for (uint64 room = 0; room < entryCount; room += newRowsPerBlock) {
        newBlocks.push_back(bufferManager.allocate(std::max(BLOCK_SIZE, width)));
    }
    taken.blocks = std::move(blocks);
    taken.pointers = std::move(blockPointers);
    useRowWidth(width);
    blocks.clear();
    blockPointers.clear();
    spareBlocks = std::move(newBlocks);
    lastBlockFill = 0;
    entryCount = 0;
    packedFlipKeyStored = false;
    std::memset(newSlots->ptr(), 0, capacity * slotBytes);
    slotsHandle = std::move(newSlots);
    slots = reinterpret_cast<HTEntry64*>(slotsHandle->ptr());
    return taken;
}

uint64 PRLHashTable::PackedRows::unpack(uint64 start, DataChunk& chunk) const {
    const uint64 batch = std::min(STANDARD_VECTOR_SIZE, rowCount - start);
    const uint64 words = packing.words();
    uint64 keys[STANDARD_VECTOR_SIZE * PackedRowKeys::MAX_WORDS];
    for (uint64 i = 0; i < batch; i++) {
        const uint64 row = start + i;
        std::memcpy(&keys[i * words], pointers[row / rowsPerBlock] + (row % rowsPerBlock) * rowWidth,
                    words * sizeof(uint64));
    }
    packing.unpack(keys, batch, chunk, chunk.columnCount(), 0);
    chunk.count = batch;
    return batch;
}

void PRLHashTable::widenPackedKeys(const PackedRowKeys& wider) {
    const uint64 words = wider.words();
    PackedRows narrow = takePackedRows(words * sizeof(uint64), words * sizeof(uint64));
    packing = wider;
    // The rows go in as they stood, so every row keeps its position.
    DataChunk chunk;
    chunk.initialize(types);
    uint64 keys[STANDARD_VECTOR_SIZE * PackedRowKeys::MAX_WORDS];
    uint8 misfit[STANDARD_VECTOR_SIZE];
    for (uint64 start = 0; start < narrow.rowCount; start += chunk.count) {
        narrow.unpack(start, chunk);
        std::unique_ptr<VectorData[]> columns = chunk.orrify();
        // Every row that packed narrowly packs widely.
        wider.pack(columns.get(), chunk.count, keys, misfit);
        for (uint64 i = 0; i < chunk.count; i++) {
            std::memcpy(nextRow(), &keys[i * words], words * sizeof(uint64));
            words == 1 ? insertPackedSlot<1>(&keys[i]) : insertPackedSlot<2>(&keys[i * words]);
        }
        entryCount += chunk.count;
    }
}

void PRLHashTable::leavePackedForm() {
    PackedRows packed = takePackedRows(layout.rowWidth, sizeof(HTEntry64));
    packing.reset();
    // The rows go in as they stood, so every row keeps its position.
    DataChunk chunk;
    chunk.initialize(types);
    Vector rows(addressType());
    Vector hashes(hashType());
    auto* rowData = reinterpret_cast<data_ptr_t*>(rows.getData());
    const SelectionVector identity;
    for (uint64 start = 0; start < packed.rowCount; start += chunk.count) {
        packed.unpack(start, chunk);
        for (uint64 i = 0; i < chunk.count; i++) {
            rowData[i] = nextRow();
        }
        std::unique_ptr<VectorData[]> columns = chunk.orrify();
        RowOperations::scatter(chunk, columns.get(), layout, rows, *stringHeap, identity, chunk.count);
        hashChunk(chunk, hashes);
        insertSlots(rows, hashes, chunk.count);
        entryCount += chunk.count;
    }
}

} // namespace orvane
