#pragma once

#include "core/allocator.hpp"
#include "core/numeric_types.hpp"

namespace orvane {

class FileHandle;

enum class FileBufferType : uint8 {
    // Aligned to 4096 bytes, total size the request rounded up to a multiple of 4096.
    BLOCK = 1,
    // Exactly the requested usable bytes after the header.
    MANAGED_BUFFER = 2,
};

// Memory from an Allocator with an 8-byte header in front of the usable bytes (the payload).
// Header and payload are written to and read from a file in one piece; the header holds the
// payload's checksum when written with one, and is otherwise carried along untouched.
// Allocation failure throws std::bad_alloc and leaves no half-built buffer.
class FileBuffer {
public:
    static constexpr uint64 HEADER_SIZE = 8;
    static constexpr uint64 BLOCK_ALIGNMENT = 4096;

    FileBuffer(Allocator& allocator, FileBufferType type, uint64 requestedSize);
    // Takes over the source's memory; the source is left empty and releases nothing.
    FileBuffer(FileBuffer& source, FileBufferType type);
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    virtual ~FileBuffer();

    // New usable size, contents kept up to the smaller of the two sizes.
    void resize(uint64 newSize);

    void read(FileHandle& handle, uint64 location);
    // Reads, then raises the corruption error when the payload does not match the stored
    // checksum; the buffer keeps the bytes read.
    void readAndChecksum(FileHandle& handle, uint64 location);
    void write(FileHandle& handle, uint64 location);
    void checksumAndWrite(FileHandle& handle, uint64 location);
    // Zeroes header and payload.
    void clear();

    FileBufferType type() const { return type_; }
    data_ptr_t payload() const { return payload_; }
    uint64 payloadSize() const { return payloadSize_; }
    data_ptr_t start() const { return start_; }
    uint64 totalSize() const { return totalSize_; }

private:
    // Header plus payload for a request: what is written to files.
    static uint64 totalSizeFor(FileBufferType type, uint64 requestedSize);
    // What is asked of the allocator: a block gets room to align its start.
    static uint64 mallocedSizeFor(FileBufferType type, uint64 totalSize);
    // Places header and payload in the allocation.
    void construct(uint64 totalSize);

    Allocator& allocator_;
    FileBufferType type_;
    data_ptr_t payload_ = nullptr;
    uint64 payloadSize_ = 0;
    data_ptr_t start_ = nullptr;
    uint64 totalSize_ = 0;
    data_ptr_t mallocedBuffer_ = nullptr;
    uint64 mallocedSize_ = 0;
};

} // namespace orvane
