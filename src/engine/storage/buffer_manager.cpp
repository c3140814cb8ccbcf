#include "engine/storage/buffer_manager.hpp"

#include <concurrentqueue/concurrentqueue.h>

#include <limits>

#include "core/error_handler.hpp"
#include "engine/storage/block.hpp"
#include "engine/storage/block_manager.hpp"
#include "engine/storage/buffer_eviction_node.hpp"
#include "engine/storage/file_system.hpp"
#include "engine/storage/storage_messages.hpp"

namespace orvane {

namespace {

constexpr uint64 EVICTION_QUEUE_CAPACITY = 1024;
// A temporary block file: the payload size, then the buffer's header and payload.
constexpr uint64 TEMPORARY_FILE_BUFFER_OFFSET = sizeof(uint64);

// The bytes accounted for a temporary block, saturated so a huge request cannot wrap around
// to a small one.
uint64 accountedSize(uint64 blockSize) {
    return blockSize > std::numeric_limits<uint64>::max() - FileBuffer::HEADER_SIZE
               ? std::numeric_limits<uint64>::max()
               : blockSize + FileBuffer::HEADER_SIZE;
}

} // namespace

// Lock-free, multi-producer and multi-consumer; FIFO for the nodes one thread adds.
struct BufferManager::EvictionQueue {
    moodycamel::ConcurrentQueue<std::unique_ptr<BufferEvictionNode>> nodes{EVICTION_QUEUE_CAPACITY};
};

BufferManager::BufferManager(FileSystem& fileSystem, Allocator& allocator, BlockManager& blockManager,
                             std::string temporaryDirectory, uint64 maximumMemory)
    : fileSystem_(fileSystem), allocator_(allocator), blockManager_(blockManager), maximumMemory_(maximumMemory),
      temporaryDirectory_(std::move(temporaryDirectory)), canSpill_(!temporaryDirectory_.empty()),
      queue_(std::make_unique<EvictionQueue>()) {}

BufferManager::~BufferManager() = default;

std::shared_ptr<BlockHandle> BufferManager::registerBlock(int64 blockId) {
    std::lock_guard<std::mutex> guard(blocksLock_);
    std::weak_ptr<BlockHandle>& entry = blocks_[blockId];
    std::shared_ptr<BlockHandle> block = entry.lock();
    if (block == nullptr) {
        block = std::make_shared<BlockHandle>(*this, blockId);
        entry = block;
    }
    return block;
}

std::shared_ptr<BlockHandle> BufferManager::registerMemory(uint64 blockSize, bool canDestroy) {
    uint64 required = accountedSize(blockSize);
    if (!evictBlocks(required, maximumMemory_)) {
        ErrorHandler::errorGeneric(storage_messages::ALLOCATION_FAILED + std::to_string(required) +
                                   storage_messages::ALLOCATION_FAILED_END);
    }
    try {
        int64 id = ++temporaryId_;
        auto buffer = std::make_unique<ManagedBuffer>(allocator_, blockSize, canDestroy, id);
        return std::make_shared<BlockHandle>(*this, id, std::move(buffer), canDestroy, blockSize);
    } catch (...) {
        releaseMemory(required);
        throw;
    }
}

std::unique_ptr<BufferHandle> BufferManager::allocate(uint64 blockSize) {
    std::shared_ptr<BlockHandle> block = registerMemory(blockSize, true);
    return pin(block);
}

std::unique_ptr<BufferHandle> BufferManager::pin(const std::shared_ptr<BlockHandle>& block) {
    uint64 required;
    {
        std::lock_guard<std::mutex> guard(block->lock_);
        if (block->state_ == BlockState::LOADED) {
            block->readers_++;
            return block->load(block);
        }
        if (block->isTemporary() && block->canDestroy_) {
            ErrorHandler::errorGeneric(storage_messages::PIN_DROPPED + std::to_string(block->blockId_) +
                                       storage_messages::PIN_DROPPED_END);
        }
        required = block->memoryUsage_;
    }
    if (!evictBlocks(required, maximumMemory_)) {
        ErrorHandler::outOfMemory(storage_messages::PIN_FAILED + std::to_string(required) +
                                  storage_messages::PIN_FAILED_END);
    }
    std::lock_guard<std::mutex> guard(block->lock_);
    if (block->state_ == BlockState::LOADED) {
        // Another thread loaded it meanwhile: its memory is accounted already.
        releaseMemory(required);
        block->readers_++;
        return block->load(block);
    }
    std::unique_ptr<BufferHandle> handle;
    try {
        handle = block->load(block);
    } catch (...) {
        releaseMemory(required);
        throw;
    }
    block->readers_ = 1;
    return handle;
}

void BufferManager::unpin(const std::shared_ptr<BlockHandle>& block) {
    std::lock_guard<std::mutex> guard(block->lock_);
    if (--block->readers_ == 0) {
        addToEvictionQueue(block);
    }
}

void BufferManager::reAllocate(const std::shared_ptr<BlockHandle>& block, uint64 blockSize) {
    std::lock_guard<std::mutex> guard(block->lock_);
    if (block->state_ != BlockState::LOADED || block->readers_ == 0) {
        ErrorHandler::errorGeneric(storage_messages::RESIZE_UNPINNED + std::to_string(block->blockId_) +
                                   storage_messages::RESIZE_UNPINNED_END);
    }
    uint64 required = accountedSize(blockSize);
    uint64 current = block->memoryUsage_;
    if (required == current) {
        return;
    }
    if (required < current) {
        block->buffer_->resize(blockSize);
        releaseMemory(current - required);
    } else {
        // The block is pinned, so the eviction below never tries to take its lock.
        if (!evictBlocks(required - current, maximumMemory_)) {
            ErrorHandler::outOfMemory(storage_messages::RESIZE_FAILED + std::to_string(current) + " to " +
                                      std::to_string(required));
        }
        try {
            block->buffer_->resize(blockSize);
        } catch (...) {
            releaseMemory(required - current);
            throw;
        }
    }
    block->memoryUsage_ = required;
}

std::shared_ptr<BlockHandle> BufferManager::convertToPersistent(BlockManager& blockManager, int64 blockId,
                                                                std::shared_ptr<BlockHandle> oldBlock) {
    std::unique_ptr<BufferHandle> pinned = pin(oldBlock);
    // Stored before anything moves, so a refusing block manager leaves the old block intact.
    blockManager.write(pinned->fileBuffer(), blockId);
    std::shared_ptr<BlockHandle> newBlock = registerBlock(blockId);

    // Taken while the old block is still pinned, so no eviction can unload it in between.
    std::unique_ptr<FileBuffer> buffer;
    uint64 usage;
    {
        std::lock_guard<std::mutex> guard(oldBlock->lock_);
        buffer = std::move(oldBlock->buffer_);
        usage = oldBlock->memoryUsage_;
        oldBlock->memoryUsage_ = 0;
        oldBlock->state_ = BlockState::UNLOADED;
    }
    {
        std::lock_guard<std::mutex> guard(newBlock->lock_);
        if (newBlock->state_ == BlockState::LOADED) {
            releaseMemory(newBlock->memoryUsage_);
        }
        // The memory moves with the buffer, and so does its accounting.
        newBlock->buffer_ = std::make_unique<Block>(*buffer, blockId);
        newBlock->memoryUsage_ = usage;
        newBlock->state_ = BlockState::LOADED;
    }
    pinned.reset();
    oldBlock.reset();
    addToEvictionQueue(newBlock);
    return newBlock;
}

void BufferManager::setLimit(uint64 limit) {
    std::lock_guard<std::mutex> guard(limitLock_);
    if (!evictBlocks(0, limit)) {
        ErrorHandler::outOfMemory(storage_messages::LIMIT_UNCHANGED);
    }
    uint64 oldLimit = maximumMemory_.exchange(limit);
    // Blocks may have been added since the first eviction.
    if (!evictBlocks(0, limit)) {
        maximumMemory_ = oldLimit;
        ErrorHandler::outOfMemory(storage_messages::LIMIT_UNCHANGED);
    }
}

void BufferManager::setTemporaryDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> guard(temporaryDirectoryLock_);
    if (temporaryDirectoryHandle_ != nullptr) {
        ErrorHandler::errorGeneric(storage_messages::TEMPORARY_DIRECTORY_IN_USE);
    }
    temporaryDirectory_ = directory;
    canSpill_ = !directory.empty();
}

std::string BufferManager::temporaryBlockDirectory() {
    std::lock_guard<std::mutex> guard(temporaryDirectoryLock_);
    return temporaryDirectoryHandle_ == nullptr ? std::string() : temporaryDirectoryHandle_->path();
}

std::string BufferManager::getTemporaryPath(int64 blockId) {
    std::string directory = temporaryBlockDirectory();
    return directory.empty() ? std::string() : FileSystem::joinPath(directory, std::to_string(blockId) + ".block");
}

void BufferManager::addToEvictionQueue(const std::shared_ptr<BlockHandle>& block) {
    int64 timestamp = ++block->evictionTimestamp_;
    queue_->nodes.enqueue(std::make_unique<BufferEvictionNode>(block, timestamp));
}

bool BufferManager::evictBlocks(uint64 extraMemory, uint64 memoryLimit) {
    purgeQueue();
    uint64 before = currentMemory_.fetch_add(extraMemory);
    if (before + extraMemory < before) {
        releaseMemory(extraMemory); // no limit can hold more than every byte there is
        return false;
    }
    try {
        while (currentMemory_ > memoryLimit) {
            std::unique_ptr<BufferEvictionNode> node;
            if (!queue_->nodes.try_dequeue(node)) {
                releaseMemory(extraMemory);
                return false;
            }
            // Declared before the guard, so a last share dropped here is released unlocked.
            std::shared_ptr<BlockHandle> block = node->lockCurrent();
            if (block == nullptr) {
                continue;
            }
            std::lock_guard<std::mutex> guard(block->lock_);
            if (node->stillCurrent(*block)) {
                block->unload();
            }
        }
    } catch (...) {
        releaseMemory(extraMemory);
        throw;
    }
    return true;
}

void BufferManager::purgeQueue() {
    std::unique_ptr<BufferEvictionNode> node;
    while (queue_->nodes.try_dequeue(node)) {
        if (node->lockCurrent() != nullptr) {
            queue_->nodes.enqueue(std::move(node));
            return;
        }
    }
}

void BufferManager::unregisterBlock(int64 blockId, bool canDestroy) {
    if (blockId < TEMPORARY_BLOCK_ID_BASE) {
        std::lock_guard<std::mutex> guard(blocksLock_);
        auto entry = blocks_.find(blockId);
        // A handle registered again for the id after this one expired keeps its entry.
        if (entry != blocks_.end() && entry->second.expired()) {
            blocks_.erase(entry);
        }
    } else if (!canDestroy) {
        deleteTemporaryFile(blockId);
    }
}

void BufferManager::requireTemporaryDirectory() {
    std::lock_guard<std::mutex> guard(temporaryDirectoryLock_);
    if (temporaryDirectory_.empty()) {
        ErrorHandler::outOfMemory(storage_messages::NO_TEMPORARY_DIRECTORY);
    }
    if (temporaryDirectoryHandle_ == nullptr) {
        temporaryDirectoryHandle_ = std::make_unique<TemporaryDirectoryHandle>(fileSystem_, temporaryDirectory_);
    }
}

void BufferManager::writeTemporaryBuffer(ManagedBuffer& buffer) {
    requireTemporaryDirectory();
    std::unique_ptr<FileHandle> handle =
        fileSystem_.openFile(getTemporaryPath(buffer.id()), FileOpenFlags::WRITE | FileOpenFlags::CREATE,
                             FileLockType::NO_LOCK, FileCompressionType::UNCOMPRESSED);
    uint64 payloadSize = buffer.payloadSize();
    handle->write(&payloadSize, sizeof(payloadSize), 0);
    buffer.write(*handle, TEMPORARY_FILE_BUFFER_OFFSET);
}

std::unique_ptr<ManagedBuffer> BufferManager::readTemporaryBuffer(int64 blockId) {
    std::unique_ptr<FileHandle> handle = fileSystem_.openFile(getTemporaryPath(blockId), FileOpenFlags::READ,
                                                              FileLockType::NO_LOCK, FileCompressionType::UNCOMPRESSED);
    uint64 payloadSize;
    handle->read(&payloadSize, sizeof(payloadSize), 0);
    auto buffer = std::make_unique<ManagedBuffer>(allocator_, payloadSize, false, blockId);
    buffer->read(*handle, TEMPORARY_FILE_BUFFER_OFFSET);
    handle.reset();
    deleteTemporaryFile(blockId);
    return buffer;
}

void BufferManager::deleteTemporaryFile(int64 blockId) {
    std::string path = getTemporaryPath(blockId);
    if (!path.empty() && fileSystem_.fileExists(path)) {
        fileSystem_.removeFile(path);
    }
}

} // namespace orvane
