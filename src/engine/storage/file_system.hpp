#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "engine/storage/file_handle.hpp"
#include "engine/storage/file_system_types.hpp"

namespace orvane {

// The one door through which the engine touches files. Every operation a concrete file
// system does not override refuses with the not-implemented error naming the operation and
// `getName()`, so a subclass supplies what it supports and inherits a uniform refusal.
// A file system has no state of its own: any thread may call it.
class FileSystem {
public:
    // Receives a directory entry's bare name and whether it is a directory.
    using ListCallback = std::function<void(const std::string& name, bool isDirectory)>;

    virtual ~FileSystem() = default;

    virtual std::unique_ptr<FileHandle> openFile(const std::string& path, uint8 flags, FileLockType lock,
                                                 FileCompressionType compression);
    // The transfers with a location leave the handle's position alone; those without one
    // transfer at the current position and advance it.
    virtual void read(FileHandle& handle, void* buffer, int64 byteCount, uint64 location);
    virtual void write(FileHandle& handle, const void* buffer, int64 byteCount, uint64 location);
    virtual int64 read(FileHandle& handle, void* buffer, int64 byteCount);
    virtual int64 write(FileHandle& handle, const void* buffer, int64 byteCount);
    virtual int64 getFileSize(FileHandle& handle);
    // Seconds since 1970-01-01 00:00 UTC.
    virtual int64 getLastModifiedTime(FileHandle& handle);
    virtual FileType getFileType(FileHandle& handle);
    virtual void truncate(FileHandle& handle, int64 newSize);
    virtual bool directoryExists(const std::string& path);
    virtual void createDirectory(const std::string& path);
    virtual void removeDirectory(const std::string& path);
    // False when the directory could not be listed; the callback is then never called.
    virtual bool listFiles(const std::string& directory, const ListCallback& callback);
    virtual void moveFile(const std::string& source, const std::string& target);
    virtual bool fileExists(const std::string& path);
    virtual void removeFile(const std::string& path);
    virtual void fileSync(FileHandle& handle);
    virtual std::vector<std::string> glob(const std::string& pattern);
    virtual void seek(FileHandle& handle, uint64 location);
    virtual void reset(FileHandle& handle);
    virtual uint64 seekPosition(FileHandle& handle);
    virtual bool canSeek();
    virtual bool onDiskFile(FileHandle& handle);
    virtual std::string getFileSeparator();
    // Creates a new directory inside `parent` under a name no existing entry has, and
    // returns its path. Nobody else's files can be in it, so its creator may remove it whole.
    virtual std::string createUniqueDirectory(const std::string& parent);
    virtual std::string getName() const = 0;

    static std::string getWorkingDirectory();
    static void setWorkingDirectory(const std::string& path);
    // The value of HOME, or the empty text when it is not set.
    static std::string getHomeDirectory();
    // Physical memory of the machine in bytes.
    static uint64 getAvailableMemory();
    static std::string pathSeparator();
    // Always inserts the separator, also when `a` ends or `b` begins with one.
    static std::string joinPath(const std::string& a, const std::string& b);
    static std::string convertSeparators(const std::string& path);
    // The first dot-separated piece of the last path component: a/b.tar.gz gives b.
    static std::string extractBaseName(const std::string& path);
    static bool isCSVFile(const std::string& path);
    static bool isParquetFile(const std::string& path);

private:
    [[noreturn]] void refuse(const char* operation) const;
};

// Whether the path, lower-cased, ends in the extension; callers pass the extension in lower case.
bool isExtensionFile(const std::string& path, const std::string& extension);

} // namespace orvane
