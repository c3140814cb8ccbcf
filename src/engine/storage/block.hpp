#pragma once

#include "engine/storage/file_buffer.hpp"

namespace orvane {

// The aligned buffer of a persistent block, carrying the block's id.
class Block : public FileBuffer {
public:
    Block(Allocator& allocator, int64 id, uint64 size) : FileBuffer(allocator, FileBufferType::BLOCK, size), id_(id) {}
    // Takes over the memory of another buffer (a temporary block made persistent).
    Block(FileBuffer& source, int64 id) : FileBuffer(source, FileBufferType::BLOCK), id_(id) {}

    int64 id() const { return id_; }

private:
    int64 id_;
};

} // namespace orvane
