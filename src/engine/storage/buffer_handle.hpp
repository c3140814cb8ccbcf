#pragma once

#include <memory>

#include "engine/storage/file_buffer.hpp"

namespace orvane {

class BlockHandle;

// A pin on a block: while it exists the block stays in memory and its bytes may be used.
// Destroying it unpins the block.
class BufferHandle {
public:
    BufferHandle(std::shared_ptr<BlockHandle> block, FileBuffer* buffer);
    BufferHandle(const BufferHandle&) = delete;
    BufferHandle& operator=(const BufferHandle&) = delete;
    ~BufferHandle();

    const std::shared_ptr<BlockHandle>& block() const { return block_; }
    FileBuffer& fileBuffer() const { return *buffer_; }
    // The block's usable bytes.
    data_ptr_t ptr() const { return buffer_->payload(); }

private:
    std::shared_ptr<BlockHandle> block_;
    FileBuffer* buffer_;
};

} // namespace orvane
