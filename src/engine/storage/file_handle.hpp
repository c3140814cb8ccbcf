#pragma once

#include <string>

#include "core/numeric_types.hpp"
#include "engine/storage/file_system_types.hpp"

namespace orvane {

class FileSystem;

// One open file of a file system. Every operation forwards to the file system that opened
// it; the handle must not outlive that file system. Destroying the handle closes the file.
// A handle is used by one thread at a time: the sequential operations share its position.
class FileHandle {
public:
    FileHandle(FileSystem& fileSystem, std::string path) : fileSystem_(fileSystem), path_(std::move(path)) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    virtual ~FileHandle() = default;

    virtual void close() = 0;

    // Sequential transfers at the current position, which they advance.
    int64 read(void* buffer, int64 byteCount);
    int64 write(const void* buffer, int64 byteCount);
    // Positional transfers; the current position stays where it is.
    void read(void* buffer, int64 byteCount, uint64 location);
    void write(const void* buffer, int64 byteCount, uint64 location);

    void seek(uint64 location);
    void reset();
    uint64 seekPosition();
    void sync();
    void truncate(int64 newSize);
    bool canSeek();
    bool onDiskFile();
    int64 getFileSize();
    FileType getType();
    // The bytes up to the next line feed or the end of the file, without the line feed and
    // without any carriage return; the empty text at the end of the file.
    std::string readLine();

    FileSystem& fileSystem() const { return fileSystem_; }
    const std::string& path() const { return path_; }

private:
    FileSystem& fileSystem_;
    std::string path_;
};

} // namespace orvane
