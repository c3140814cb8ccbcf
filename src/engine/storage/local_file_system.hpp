#pragma once

#include "engine/storage/file_system.hpp"

namespace orvane {

// The engine's file system: the interface mapped onto the POSIX calls of the host. Stateless,
// so all worker threads share one. Transfers are carried on until every byte has moved or the
// host reports an error; `reset` keeps the base refusal, since every local file can seek.
class LocalFileSystem : public FileSystem {
public:
    std::unique_ptr<FileHandle> openFile(const std::string& path, uint8 flags, FileLockType lock,
                                         FileCompressionType compression) override;
    void read(FileHandle& handle, void* buffer, int64 byteCount, uint64 location) override;
    void write(FileHandle& handle, const void* buffer, int64 byteCount, uint64 location) override;
    // Reads until byteCount bytes or the end of the file; returns the bytes read.
    int64 read(FileHandle& handle, void* buffer, int64 byteCount) override;
    int64 write(FileHandle& handle, const void* buffer, int64 byteCount) override;
    // -1 when the file cannot be examined.
    int64 getFileSize(FileHandle& handle) override;
    int64 getLastModifiedTime(FileHandle& handle) override;
    FileType getFileType(FileHandle& handle) override;
    void truncate(FileHandle& handle, int64 newSize) override;
    bool directoryExists(const std::string& path) override;
    // One level only; an existing directory is fine.
    void createDirectory(const std::string& path) override;
    // Removes the directory and everything below it, symbolic links as links; never raises.
    void removeDirectory(const std::string& path) override;
    // Reports regular files, directories, block devices and sockets, in the order the
    // directory yields them.
    bool listFiles(const std::string& directory, const ListCallback& callback) override;
    void moveFile(const std::string& source, const std::string& target) override;
    // True for an existing entry that is not a directory.
    bool fileExists(const std::string& path) override;
    void removeFile(const std::string& path) override;
    void fileSync(FileHandle& handle) override;
    // Expands "*", "?", "[...]" per path component and "**" to a directory and every
    // directory below it; results are in directory-listing order, not sorted.
    std::vector<std::string> glob(const std::string& pattern) override;
    void seek(FileHandle& handle, uint64 location) override;
    uint64 seekPosition(FileHandle& handle) override;
    bool canSeek() override;
    bool onDiskFile(FileHandle& handle) override;
    std::string getFileSeparator() override;
    std::string createUniqueDirectory(const std::string& parent) override;
    std::string getName() const override;

private:
    // Appends the names in `directory` that match `component` and are directories exactly
    // when `matchDirectories` is set, joined to the directory when `join` is set.
    void globFiles(const std::string& directory, const std::string& component, bool join, bool matchDirectories,
                   std::vector<std::string>& result);
    // Appends `directory` and every directory below it, depth first. A directory that is
    // already one of the directories being descended (a symbolic link back up the tree) is
    // left out, so link loops end.
    void collectDirectoriesRecursive(const std::string& directory, std::vector<std::pair<uint64, uint64>>& ancestors,
                                     std::vector<std::string>& result);
};

} // namespace orvane
