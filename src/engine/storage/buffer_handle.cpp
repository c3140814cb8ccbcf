#include "engine/storage/buffer_handle.hpp"

#include "engine/storage/block_handle.hpp"
#include "engine/storage/buffer_manager.hpp"

namespace orvane {

BufferHandle::BufferHandle(std::shared_ptr<BlockHandle> block, FileBuffer* buffer)
    : block_(std::move(block)), buffer_(buffer) {}

BufferHandle::~BufferHandle() { block_->manager_.unpin(block_); }

} // namespace orvane
