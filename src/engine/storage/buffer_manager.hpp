#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/storage/block_handle.hpp"
#include "engine/storage/buffer_handle.hpp"
#include "engine/storage/managed_buffer.hpp"
#include "engine/storage/temporary_directory_handle.hpp"

namespace orvane {

class Allocator;
class BlockManager;
class FileSystem;

// Accounts the memory of the engine's large buffers against a limit. When a new buffer would
// cross the limit it unloads unpinned blocks, oldest unpin first: destroyable blocks lose
// their contents, the others go to temporary files ("<id>.block" in the manager's own
// directory) and come back when pinned again.
//
// Accounting is lock-free: memory is reserved by adding to the counter first and undone by
// subtracting. Lock order: limit lock, then one block's lock, then the temporary-directory
// lock; nothing else is taken while the block-map lock is held. Only reAllocate holds a block
// lock (of its pinned block) while it unloads other blocks.
class BufferManager {
public:
    BufferManager(FileSystem& fileSystem, Allocator& allocator, BlockManager& blockManager,
                  std::string temporaryDirectory, uint64 maximumMemory);
    BufferManager(const BufferManager&) = delete;
    BufferManager& operator=(const BufferManager&) = delete;
    // Removes the manager's temporary directory with every file left in it.
    ~BufferManager();

    // The one handle of a persistent block, unloaded until pinned.
    std::shared_ptr<BlockHandle> registerBlock(int64 blockId);
    // A new loaded, unpinned temporary block of blockSize usable bytes.
    std::shared_ptr<BlockHandle> registerMemory(uint64 blockSize, bool canDestroy);
    // A pinned destroyable block held only by the returned handle: it disappears with it.
    std::unique_ptr<BufferHandle> allocate(uint64 blockSize);
    std::unique_ptr<BufferHandle> pin(const std::shared_ptr<BlockHandle>& block);
    // Called by BufferHandle's destructor.
    void unpin(const std::shared_ptr<BlockHandle>& block);
    // Resizes a pinned block to blockSize usable bytes, keeping its contents up to the smaller size.
    void reAllocate(const std::shared_ptr<BlockHandle>& block, uint64 blockSize);
    // Moves a temporary block's contents into the persistent block blockId of blockManager.
    // The old block must not be pinned by anyone else; it is left empty.
    std::shared_ptr<BlockHandle> convertToPersistent(BlockManager& blockManager, int64 blockId,
                                                     std::shared_ptr<BlockHandle> oldBlock);
    void setLimit(uint64 limit);
    // Allowed only until the first block has been written to a temporary file.
    void setTemporaryDirectory(const std::string& directory);

    uint64 getUsedMemory() const { return currentMemory_; }
    uint64 getMaxMemory() const { return maximumMemory_; }
    // The manager's own directory inside the configured one; empty until the first spill.
    std::string temporaryBlockDirectory();
    // Where the block's temporary file is; empty until the first spill.
    std::string getTemporaryPath(int64 blockId);

private:
    friend class BlockHandle;
    struct EvictionQueue;

    void addToEvictionQueue(const std::shared_ptr<BlockHandle>& block);
    // Reserves extraMemory and unloads blocks until the used memory fits memoryLimit; on
    // failure the reservation is undone. On success it belongs to the caller.
    bool evictBlocks(uint64 extraMemory, uint64 memoryLimit);
    // Drops stale nodes from the head of the queue, so it does not fill with them.
    void purgeQueue();
    void releaseMemory(uint64 bytes) { currentMemory_ -= bytes; }
    void unregisterBlock(int64 blockId, bool canDestroy);
    void requireTemporaryDirectory();
    void writeTemporaryBuffer(ManagedBuffer& buffer);
    std::unique_ptr<ManagedBuffer> readTemporaryBuffer(int64 blockId);
    void deleteTemporaryFile(int64 blockId);

    FileSystem& fileSystem_;
    Allocator& allocator_;
    BlockManager& blockManager_;
    std::mutex limitLock_;
    std::atomic<uint64> currentMemory_ = 0;
    std::atomic<uint64> maximumMemory_;
    std::string temporaryDirectory_;
    // Mirrors !temporaryDirectory_.empty() for the lock-free unload test.
    std::atomic<bool> canSpill_;
    std::mutex temporaryDirectoryLock_;
    std::unique_ptr<TemporaryDirectoryHandle> temporaryDirectoryHandle_;
    std::mutex blocksLock_;
    std::unordered_map<int64, std::weak_ptr<BlockHandle>> blocks_;
    std::unique_ptr<EvictionQueue> queue_;
    std::atomic<int64> temporaryId_ = TEMPORARY_BLOCK_ID_BASE;
};

} // namespace orvane
