#pragma once

#include "engine/storage/file_buffer.hpp"

namespace orvane {

// The buffer of a temporary block: exactly `size` usable bytes.
class ManagedBuffer : public FileBuffer {
public:
    ManagedBuffer(Allocator& allocator, uint64 size, bool canDestroy, int64 id)
        : FileBuffer(allocator, FileBufferType::MANAGED_BUFFER, size), canDestroy_(canDestroy), id_(id) {}

    bool canDestroy() const { return canDestroy_; }
    int64 id() const { return id_; }

private:
    bool canDestroy_;
    int64 id_;
};

} // namespace orvane
