#include "execution/rows/row_data_collection.hpp"

#include <algorithm>
#include <limits>

#include "core/error_handler.hpp"
#include "engine/storage/buffer_manager.hpp"
#include "execution/rows/row_messages.hpp"

namespace orvane {

namespace {

// Blocks of zero-width entries still get one byte, so every entry has a real address.
uint64 blockBytes(uint64 capacity, uint64 entrySize) { return std::max<uint64>(capacity * entrySize, 1); }

} // namespace

RowDataBlock::RowDataBlock(BufferManager& bufferManager, uint64 capacity, uint64 entrySize)
    : block(bufferManager.registerMemory(blockBytes(capacity, entrySize), false)), capacity(capacity),
      entrySize(entrySize) {}

RowDataCollection::RowDataCollection(BufferManager& bufferManager, uint64 blockCapacity, uint64 entrySize,
                                     bool keepPinned)
    : bufferManager(bufferManager), blockCapacity(blockCapacity), entrySize(entrySize), keepPinned(keepPinned) {
    // A block that takes no entry would make build loop for ever.
    if (blockCapacity == 0 || (entrySize != 0 && blockCapacity > std::numeric_limits<uint64>::max() / entrySize)) {
        ErrorHandler::errorGeneric(ROW_COLLECTION_CAPACITY_ERROR);
    }
}

uint64 RowDataCollection::getCount() const {
    std::lock_guard<std::mutex> guard(mutex);
    return count;
}

bool RowDataCollection::hasRoom(const RowDataBlock& block, bool variableSize) const {
    if (variableSize) {
        return block.byteOffset < block.capacity;
    }
    // A block merged in from a collection of other entries is left alone.
    return block.entrySize == entrySize && block.count < block.capacity;
}

uint64 RowDataCollection::appendToBlock(RowDataBlock& block, BufferHandle& handle,
                                        std::vector<BlockAppendEntry>& appendEntries, uint64 n,
                                        const uint64 entrySizes[]) {
    uint64 taken = 0;
    if (entrySizes == nullptr) {
        taken = std::min(n, block.capacity - block.count);
        appendEntries.push_back({handle.ptr() + block.count * block.entrySize, taken});
        block.count += taken;
        return taken;
    }
    const uint64 startOffset = block.byteOffset;
    if (n > 0 && block.count == 0 && entrySizes[0] > block.capacity) {
        // An entry larger than a block is never split: it gets this empty block, grown to fit.
        bufferManager.reAllocate(block.block, entrySizes[0]);
        block.capacity = entrySizes[0];
        block.byteOffset = entrySizes[0];
        taken = 1;
    } else {
        while (taken < n && entrySizes[taken] <= block.capacity - block.byteOffset) {
            block.byteOffset += entrySizes[taken];
            taken++;
        }
    }
    // The address is taken after a possible reAllocate, which moves the buffer.
    appendEntries.push_back({handle.ptr() + startOffset, taken});
    block.count += taken;
    return taken;
}

std::vector<std::unique_ptr<BufferHandle>> RowDataCollection::build(uint64 n, data_ptr_t keyLocations[],
                                                                    const uint64 entrySizes[],
                                                                    const SelectionVector* sel) {
    std::vector<std::unique_ptr<BufferHandle>> handles;
    if (n == 0) {
        return handles;
    }
    const bool variableSize = entrySizes != nullptr;
    std::vector<BlockAppendEntry> appendEntries;
    // Read under the lock: merge may raise it while the addresses are computed.
    uint64 fixedEntrySize;
    {
        std::lock_guard<std::mutex> guard(mutex);
        fixedEntrySize = entrySize;
        count += n;
        uint64 remaining = n;
        if (!blocks.empty() && hasRoom(blocks.back(), variableSize)) {
            RowDataBlock& last = blocks.back();
            std::unique_ptr<BufferHandle> handle = bufferManager.pin(last.block);
            remaining -= appendToBlock(last, *handle, appendEntries, remaining, entrySizes);
            handles.push_back(std::move(handle));
        }
        while (remaining > 0) {
            RowDataBlock block(bufferManager, blockCapacity, entrySize);
            std::unique_ptr<BufferHandle> handle = bufferManager.pin(block.block);
            const uint64 placed = n - remaining;
            remaining -= appendToBlock(block, *handle, appendEntries, remaining,
                                       variableSize ? entrySizes + placed : nullptr);
            blocks.push_back(std::move(block));
            (keepPinned ? pinnedHandles : handles).push_back(std::move(handle));
        }
    }
    uint64 placed = 0;
    for (const BlockAppendEntry& entry : appendEntries) {
        data_ptr_t address = entry.basePointer;
        for (uint64 i = 0; i < entry.count; i++, placed++) {
            if (variableSize) {
                keyLocations[placed] = address;
                address += entrySizes[placed];
            } else {
                keyLocations[sel == nullptr ? placed : sel->getIndex(placed)] = address;
                address += fixedEntrySize;
            }
        }
    }
    return handles;
}

void RowDataCollection::merge(RowDataCollection& other) {
    uint64 otherCount;
    uint64 otherBlockCapacity;
    uint64 otherEntrySize;
    std::vector<RowDataBlock> otherBlocks;
    std::vector<std::unique_ptr<BufferHandle>> otherHandles;
    {
        std::lock_guard<std::mutex> guard(other.mutex);
        otherCount = other.count;
        otherBlockCapacity = other.blockCapacity;
        otherEntrySize = other.entrySize;
        otherBlocks = std::move(other.blocks);
        otherHandles = std::move(other.pinnedHandles);
        other.count = 0;
        other.blocks.clear();
        other.pinnedHandles.clear();
    }
    std::lock_guard<std::mutex> guard(mutex);
    count += otherCount;
    blockCapacity = std::max(blockCapacity, otherBlockCapacity);
    entrySize = std::max(entrySize, otherEntrySize);
    std::move(otherBlocks.begin(), otherBlocks.end(), std::back_inserter(blocks));
    std::move(otherHandles.begin(), otherHandles.end(), std::back_inserter(pinnedHandles));
}

} // namespace orvane
