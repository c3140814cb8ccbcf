#include "engine/storage/block_handle.hpp"

#include "engine/storage/block.hpp"
#include "engine/storage/block_manager.hpp"
#include "engine/storage/buffer_handle.hpp"
#include "engine/storage/buffer_manager.hpp"

namespace orvane {

BlockHandle::BlockHandle(BufferManager& manager, int64 blockId)
    : manager_(manager), state_(BlockState::UNLOADED), blockId_(blockId), canDestroy_(false),
      memoryUsage_(PERSISTENT_BLOCK_SIZE) {}

BlockHandle::BlockHandle(BufferManager& manager, int64 blockId, std::unique_ptr<FileBuffer> buffer, bool canDestroy,
                         uint64 blockSize)
    : manager_(manager), state_(BlockState::LOADED), blockId_(blockId), buffer_(std::move(buffer)),
      canDestroy_(canDestroy), memoryUsage_(blockSize + FileBuffer::HEADER_SIZE) {}

BlockHandle::~BlockHandle() {
    if (state_ == BlockState::LOADED) {
        buffer_.reset();
        manager_.releaseMemory(memoryUsage_);
    }
    try {
        manager_.unregisterBlock(blockId_, canDestroy_);
    } catch (...) {
        // A temporary file that cannot be removed was reported when removing it failed; it
        // goes with the manager's directory.
    }
}

uint64 BlockHandle::memoryUsage() {
    std::lock_guard<std::mutex> guard(lock_);
    return memoryUsage_;
}

std::unique_ptr<BufferHandle> BlockHandle::load(const std::shared_ptr<BlockHandle>& self) {
    if (state_ == BlockState::UNLOADED) {
        if (isTemporary()) {
            if (canDestroy_) {
                return nullptr;
            }
            buffer_ = manager_.readTemporaryBuffer(blockId_);
        } else {
            auto block = std::make_unique<Block>(manager_.allocator_, blockId_, PERSISTENT_BLOCK_SIZE);
            manager_.blockManager_.read(*block);
            buffer_ = std::move(block);
        }
        state_ = BlockState::LOADED;
    }
    return std::make_unique<BufferHandle>(self, buffer_.get());
}

void BlockHandle::unload() {
    if (state_ == BlockState::UNLOADED) {
        return;
    }
    if (isTemporary() && !canDestroy_) {
        manager_.writeTemporaryBuffer(static_cast<ManagedBuffer&>(*buffer_));
    }
    buffer_.reset();
    manager_.releaseMemory(memoryUsage_);
    state_ = BlockState::UNLOADED;
}

bool BlockHandle::canUnload() const {
    if (state_ == BlockState::UNLOADED || readers_ > 0) {
        return false;
    }
    if (!isTemporary() || canDestroy_) {
        return true;
    }
    return manager_.canSpill_;
}

} // namespace orvane
