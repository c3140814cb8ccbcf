#include "engine/storage/file_buffer.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/error_handler.hpp"
#include "engine/storage/checksum.hpp"
#include "engine/storage/file_handle.hpp"
#include "engine/storage/storage_messages.hpp"

namespace orvane {

namespace {

// Requests beyond this would overflow the size arithmetic; no allocator could serve them.
constexpr uint64 MAXIMUM_REQUEST = uint64(1) << 62;

uint64 alignUp(uint64 value, uint64 alignment) { return (value + alignment - 1) / alignment * alignment; }

} // namespace

FileBuffer::FileBuffer(Allocator& allocator, FileBufferType type, uint64 requestedSize)
    : allocator_(allocator), type_(type) {
    uint64 total = totalSizeFor(type, requestedSize);
    mallocedSize_ = mallocedSizeFor(type, total);
    mallocedBuffer_ = allocator_.allocateData(mallocedSize_);
    if (mallocedBuffer_ == nullptr) {
        throw std::bad_alloc();
    }
    construct(total);
}

FileBuffer::FileBuffer(FileBuffer& source, FileBufferType type)
    : allocator_(source.allocator_), type_(type), payload_(source.payload_), payloadSize_(source.payloadSize_),
      start_(source.start_), totalSize_(source.totalSize_), mallocedBuffer_(source.mallocedBuffer_),
      mallocedSize_(source.mallocedSize_) {
    source.payload_ = nullptr;
    source.payloadSize_ = 0;
    source.start_ = nullptr;
    source.totalSize_ = 0;
    source.mallocedBuffer_ = nullptr;
    source.mallocedSize_ = 0;
}

FileBuffer::~FileBuffer() {
    if (mallocedBuffer_ != nullptr) {
        allocator_.freeData(mallocedBuffer_, mallocedSize_);
    }
}

uint64 FileBuffer::totalSizeFor(FileBufferType type, uint64 requestedSize) {
    if (requestedSize > MAXIMUM_REQUEST) {
        throw std::bad_alloc();
    }
    if (type == FileBufferType::BLOCK) {
        // Even an empty block has room for its header.
        return std::max(alignUp(requestedSize, BLOCK_ALIGNMENT), BLOCK_ALIGNMENT);
    }
    return requestedSize + HEADER_SIZE;
}

uint64 FileBuffer::mallocedSizeFor(FileBufferType type, uint64 totalSize) {
    return type == FileBufferType::BLOCK ? totalSize + BLOCK_ALIGNMENT - 1 : totalSize;
}

void FileBuffer::construct(uint64 totalSize) {
    start_ = mallocedBuffer_;
    if (type_ == FileBufferType::BLOCK) {
        auto address = reinterpret_cast<uintptr_t>(mallocedBuffer_);
        start_ += alignUp(address, BLOCK_ALIGNMENT) - address;
    }
    totalSize_ = totalSize;
    payload_ = start_ + HEADER_SIZE;
    payloadSize_ = totalSize - HEADER_SIZE;
}

void FileBuffer::resize(uint64 newSize) {
    uint64 total = totalSizeFor(type_, newSize);
    uint64 mallocedSize = mallocedSizeFor(type_, total);
    uint64 oldOffset = start_ - mallocedBuffer_;
    uint64 kept = std::min(totalSize_, total);
    data_ptr_t moved = allocator_.reallocateData(mallocedBuffer_, mallocedSize);
    if (moved == nullptr) {
        throw std::bad_alloc(); // the old memory is still ours and unchanged
    }
    mallocedBuffer_ = moved;
    mallocedSize_ = mallocedSize;
    construct(total);
    // A block's aligned start may sit at another distance from the new allocation.
    if (start_ != mallocedBuffer_ + oldOffset) {
        std::memmove(start_, mallocedBuffer_ + oldOffset, kept);
    }
}

void FileBuffer::read(FileHandle& handle, uint64 location) {
    handle.read(start_, static_cast<int64>(totalSize_), location);
}

void FileBuffer::readAndChecksum(FileHandle& handle, uint64 location) {
    read(handle, location);
    uint64 stored;
    std::memcpy(&stored, start_, sizeof(stored));
    uint64 computed = checksum(payload_, payloadSize_);
    if (computed != stored) {
        ErrorHandler::errorGeneric(storage_messages::CHECKSUM_MISMATCH + std::to_string(computed) +
                                   storage_messages::CHECKSUM_MISMATCH_STORED + std::to_string(stored));
    }
}

void FileBuffer::write(FileHandle& handle, uint64 location) {
    handle.write(start_, static_cast<int64>(totalSize_), location);
}

void FileBuffer::checksumAndWrite(FileHandle& handle, uint64 location) {
    uint64 computed = checksum(payload_, payloadSize_);
    std::memcpy(start_, &computed, sizeof(computed));
    write(handle, location);
}

void FileBuffer::clear() { std::memset(start_, 0, totalSize_); }

} // namespace orvane
