#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/storage/file_buffer.hpp"

namespace orvane {

class BufferHandle;
class BufferManager;

// Ids from here upward are temporary blocks of the buffer manager; lower ids are persistent
// blocks of the block manager. The first temporary id is one above the base.
inline constexpr int64 TEMPORARY_BLOCK_ID_BASE = 4611686018427388000;
// Memory accounted for a persistent block, and the size of the buffer it is loaded into.
inline constexpr uint64 PERSISTENT_BLOCK_SIZE = 262144;

enum class BlockState : uint8 {
    UNLOADED = 0,
    LOADED = 1,
};

// A block of the buffer manager, shared by everyone who holds it. Its bytes are used only
// while it is pinned (through a BufferHandle); an unpinned block may be unloaded to make room.
// `lock` guards the buffer and every load and unload decision; state and readers are atomic
// so eviction can test a block cheaply before taking its lock. Every block must be released
// before its buffer manager.
class BlockHandle {
public:
    // A persistent block, unloaded until pinned.
    BlockHandle(BufferManager& manager, int64 blockId);
    // A loaded temporary block owning `buffer` of blockSize usable bytes.
    BlockHandle(BufferManager& manager, int64 blockId, std::unique_ptr<FileBuffer> buffer, bool canDestroy,
                uint64 blockSize);
    BlockHandle(const BlockHandle&) = delete;
    BlockHandle& operator=(const BlockHandle&) = delete;
    // Gives back the memory of a loaded block and forgets its temporary file or map entry.
    ~BlockHandle();

    int64 blockId() const { return blockId_; }
    bool canDestroy() const { return canDestroy_; }
    bool isLoaded() const { return state_ == BlockState::LOADED; }
    int32 readers() const { return readers_; }
    uint64 memoryUsage();

private:
    friend class BufferManager;
    friend class BufferEvictionNode;
    friend class BufferHandle;

    bool isTemporary() const { return blockId_ >= TEMPORARY_BLOCK_ID_BASE; }
    // With `lock` held: brings the block into memory if needed and wraps its buffer. Null for
    // a destroyable block whose contents were dropped by eviction (pin refuses those first).
    std::unique_ptr<BufferHandle> load(const std::shared_ptr<BlockHandle>& self);
    // With `lock` held: writes a temporary block that must survive to its file, then drops it.
    void unload();
    // Whether eviction may unload the block now; also asked without `lock` as a first test.
    bool canUnload() const;

    BufferManager& manager_;
    std::mutex lock_;
    std::atomic<BlockState> state_;
    std::atomic<int32> readers_ = 0;
    const int64 blockId_;
    std::unique_ptr<FileBuffer> buffer_;
    // Raised each time the block enters the eviction queue; queue nodes with an older value are stale.
    std::atomic<int64> evictionTimestamp_ = 0;
    const bool canDestroy_;
    uint64 memoryUsage_;
};

} // namespace orvane
