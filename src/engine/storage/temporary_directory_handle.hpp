#pragma once

#include <string>

namespace orvane {

class FileSystem;

// The buffer manager's own directory for temporary block files: a fresh directory created
// inside the configured one, so that removing it whole never touches anyone else's files.
// The configured directory is created when missing and, if so, removed again when it is
// left empty; an existing one is never removed.
class TemporaryDirectoryHandle {
public:
    TemporaryDirectoryHandle(FileSystem& fileSystem, std::string baseDirectory);
    TemporaryDirectoryHandle(const TemporaryDirectoryHandle&) = delete;
    TemporaryDirectoryHandle& operator=(const TemporaryDirectoryHandle&) = delete;
    ~TemporaryDirectoryHandle();

    const std::string& path() const { return path_; }

private:
    void removeBaseIfCreatedAndEmpty();

    FileSystem& fileSystem_;
    std::string baseDirectory_;
    bool createdBase_;
    std::string path_;
};

} // namespace orvane
