#pragma once

#include "engine/storage/file_handle.hpp"

namespace orvane {

// A file of the local file system, held as a POSIX descriptor (-1 once closed).
class UnixFileHandle : public FileHandle {
public:
    UnixFileHandle(FileSystem& fileSystem, std::string path, int32 fd) : FileHandle(fileSystem, std::move(path)), fd_(fd) {}
    ~UnixFileHandle() override;

    // Closes the descriptor at most once, whether or not the destructor follows.
    void close() override;

    int32 fd() const { return fd_; }

private:
    int32 fd_;
};

} // namespace orvane
