#pragma once

#include <memory>
#include <string>

#include "engine/storage/file_handle.hpp"
#include "engine/storage/serializer.hpp"

namespace orvane {

class FileSystem;

// Collects written bytes in a 4096-byte buffer and hands them to the file in whole buffers.
// The file is opened with a write lock, so another process cannot write it meanwhile.
// Destruction does not flush: call flush() or sync() to keep the buffered tail.
class BufferedFileWriter : public Serializer {
public:
    static constexpr uint64 BUFFER_SIZE = 4096;

    BufferedFileWriter(FileSystem& fileSystem, const std::string& path, uint8 openFlags);

    void writeData(const_data_ptr_t buffer, uint64 count) override;
    void flush();
    // Flushes, then makes the file's bytes reach the storage device.
    void sync();
    // Cuts the file to newSize and drops the buffered bytes; writing then continues at
    // newSize, and getTotalWritten() reports newSize.
    void truncate(int64 newSize);
    // The bytes already in the file, not counting the buffer.
    int64 getFileSize();
    // The bytes written so far, including those still buffered.
    uint64 getTotalWritten() const { return totalWritten_ + offset_; }

private:
    // Hands the first `count` buffered bytes to the file, all of them.
    void writeBuffer(uint64 count);

    FileSystem& fileSystem_;
    std::unique_ptr<uint8[]> data_;
    uint64 offset_ = 0;
    uint64 totalWritten_ = 0;
    std::unique_ptr<FileHandle> handle_;
};

} // namespace orvane
