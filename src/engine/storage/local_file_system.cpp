#include "engine/storage/local_file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/error_handler.hpp"
#include "core/string_utils.hpp"
#include "engine/storage/storage_messages.hpp"
#include "engine/storage/unix_file_handle.hpp"

namespace orvane {

namespace {

std::string quotedPath(const char* text, const std::string& path) { return text + ("\"" + path) + "\":"; }

std::string systemText(int errorNumber) {
    char buffer[256];
    // The GNU variant returns the text, which need not be in the buffer.
    return strerror_r(errorNumber, buffer, sizeof(buffer));
}

// The failure of a data transfer: fixed text, quoted path, colon and the host's error text.
[[noreturn]] void raiseSystemError(const char* text, const std::string& path, int errorNumber) {
    ErrorHandler::errorGeneric(quotedPath(text, path) + systemText(errorNumber));
}

[[noreturn]] void raiseError(const char* text, const std::string& path, const char* reason = "") {
    ErrorHandler::errorGeneric(quotedPath(text, path) + reason);
}

int32 descriptorOf(FileHandle& handle) { return static_cast<UnixFileHandle&>(handle).fd(); }

// Repeats a transfer step until all bytes moved, retrying interrupted calls. A step that moves
// nothing ends the transfer when `zeroReason` is null (a sequential read at end of file) and
// fails with that reason otherwise.
template <class STEP>
int64 transferFully(const char* failureText, const std::string& path, int64 byteCount, const char* zeroReason,
                    STEP step) {
    if (byteCount < 0) {
        raiseSystemError(failureText, path, EINVAL);
    }
    int64 done = 0;
    while (done < byteCount) {
        ssize_t count = step(done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            raiseSystemError(failureText, path, errno);
        }
        if (count == 0) {
            if (zeroReason == nullptr) {
                break;
            }
            raiseError(failureText, path, zeroReason);
        }
        done += count;
    }
    return done;
}

bool statPath(const std::string& path, struct stat& status) {
    return !path.empty() && stat(path.c_str(), &status) == 0;
}

// Directory entries the listing reports: everything whose kind the readers could open as a
// file or descend into as a directory.
bool isListedKind(mode_t mode) { return S_ISREG(mode) || S_ISDIR(mode) || S_ISBLK(mode) || S_ISSOCK(mode); }

int removeDirectoryRecursive(const std::string& path) {
    DIR* directory = opendir(path.c_str());
    if (directory == nullptr) {
        return -1;
    }
    int result = 0;
    while (struct dirent* entry = readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        std::string child = path + "/" + entry->d_name;
        struct stat status;
        if (lstat(child.c_str(), &status) != 0) {
            result = -1;
        } else if (S_ISDIR(status.st_mode)) {
            result = removeDirectoryRecursive(child);
        } else {
            result = unlink(child.c_str());
        }
        if (result != 0) {
            break;
        }
    }
    closedir(directory);
    return result != 0 ? result : rmdir(path.c_str());
}

} // namespace

std::unique_ptr<FileHandle> LocalFileSystem::openFile(const std::string& path, uint8 flags, FileLockType lock,
                                                      FileCompressionType compression) {
    if (compression != FileCompressionType::UNCOMPRESSED) {
        ErrorHandler::errorNotImplemented(storage_messages::UNSUPPORTED_COMPRESSION);
    }
    bool reading = flags & FileOpenFlags::READ;
    bool writing = flags & FileOpenFlags::WRITE;
    if (!reading && !writing) {
        ErrorHandler::errorNotImplemented(storage_messages::NO_ACCESS_MODE);
    }
    // Close-on-exec for every open: no descriptor of the engine leaks into a started program.
    int openFlags = (reading && writing ? O_RDWR : reading ? O_RDONLY : O_WRONLY) | O_CLOEXEC;
    // A file locked by another process must keep its contents, so with a lock requested the
    // truncation waits until the lock is held.
    bool truncate = writing && !(flags & FileOpenFlags::CREATE) && (flags & FileOpenFlags::CREATE_TRUNCATE);
    bool truncateAfterLock = truncate && lock != FileLockType::NO_LOCK;
    if (writing) {
        if (flags & FileOpenFlags::CREATE) {
            openFlags |= O_CREAT;
        } else if (truncate) {
            openFlags |= truncateAfterLock ? O_CREAT : O_CREAT | O_TRUNC;
        }
        if (flags & FileOpenFlags::APPEND) {
            openFlags |= O_APPEND;
        }
    }
    if (flags & FileOpenFlags::SYNCHRONOUS) {
        openFlags |= O_SYNC;
    }
    int32 fd = open(path.c_str(), openFlags, 0666);
    if (fd == -1) {
        raiseSystemError(storage_messages::OPEN_FAILED, path, errno);
    }
    auto handle = std::make_unique<UnixFileHandle>(*this, path, fd);
    if (lock == FileLockType::NO_LOCK) {
        return handle;
    }
    struct stat status;
    bool examined = fstat(fd, &status) == 0;
    if (examined && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))) {
        return handle; // streams carry no record locks
    }
    struct flock request {};
    request.l_type = lock == FileLockType::READ_LOCK ? F_RDLCK : F_WRLCK;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = 0; // to the end, including later growth
    // Only regular files have a length to cut; opening others with truncation ignores it too.
    if (fcntl(fd, F_SETLK, &request) == -1 ||
        (truncateAfterLock && examined && S_ISREG(status.st_mode) && ftruncate(fd, 0) != 0)) {
        int failure = errno;
        handle.reset();
        raiseSystemError(storage_messages::OPEN_FAILED, path, failure);
    }
    return handle;
}

void LocalFileSystem::read(FileHandle& handle, void* buffer, int64 byteCount, uint64 location) {
    auto* bytes = static_cast<char*>(buffer);
    transferFully(storage_messages::READ_FAILED, handle.path(), byteCount, storage_messages::UNEXPECTED_END_OF_FILE,
                  [&](int64 done) { return pread(descriptorOf(handle), bytes + done, byteCount - done, location + done); });
}

void LocalFileSystem::write(FileHandle& handle, const void* buffer, int64 byteCount, uint64 location) {
    const auto* bytes = static_cast<const char*>(buffer);
    transferFully(storage_messages::WRITE_FAILED, handle.path(), byteCount, storage_messages::NOTHING_WRITTEN,
                  [&](int64 done) { return pwrite(descriptorOf(handle), bytes + done, byteCount - done, location + done); });
}

int64 LocalFileSystem::read(FileHandle& handle, void* buffer, int64 byteCount) {
    auto* bytes = static_cast<char*>(buffer);
    return transferFully(storage_messages::READ_FAILED, handle.path(), byteCount, nullptr,
                         [&](int64 done) { return ::read(descriptorOf(handle), bytes + done, byteCount - done); });
}

int64 LocalFileSystem::write(FileHandle& handle, const void* buffer, int64 byteCount) {
    const auto* bytes = static_cast<const char*>(buffer);
    return transferFully(storage_messages::WRITE_FAILED, handle.path(), byteCount, storage_messages::NOTHING_WRITTEN,
                         [&](int64 done) { return ::write(descriptorOf(handle), bytes + done, byteCount - done); });
}

int64 LocalFileSystem::getFileSize(FileHandle& handle) {
    struct stat status;
    return fstat(descriptorOf(handle), &status) == 0 ? static_cast<int64>(status.st_size) : -1;
}

int64 LocalFileSystem::getLastModifiedTime(FileHandle& handle) {
    struct stat status;
    return fstat(descriptorOf(handle), &status) == 0 ? static_cast<int64>(status.st_mtime) : -1;
}

FileType LocalFileSystem::getFileType(FileHandle& handle) {
    struct stat status;
    if (fstat(descriptorOf(handle), &status) != 0) {
        return FileType::INVALID;
    }
    switch (status.st_mode & S_IFMT) {
    case S_IFREG:
        return FileType::REGULAR_FILE;
    case S_IFDIR:
        return FileType::DIRECTORY;
    case S_IFIFO:
        return FileType::FIFO;
    case S_IFSOCK:
        return FileType::SOCKET;
    case S_IFLNK:
        return FileType::SYMBOLIC_LINK;
    case S_IFBLK:
        return FileType::BLOCK_DEVICE;
    case S_IFCHR:
        return FileType::CHARACTER_DEVICE;
    default:
        return FileType::INVALID;
    }
}

void LocalFileSystem::truncate(FileHandle& handle, int64 newSize) {
    if (ftruncate(descriptorOf(handle), newSize) != 0) {
        raiseSystemError(storage_messages::TRUNCATE_FAILED, handle.path(), errno);
    }
}

bool LocalFileSystem::directoryExists(const std::string& path) {
    struct stat status;
    return statPath(path, status) && S_ISDIR(status.st_mode);
}

bool LocalFileSystem::fileExists(const std::string& path) {
    struct stat status;
    return statPath(path, status) && !S_ISDIR(status.st_mode);
}

void LocalFileSystem::createDirectory(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode)) {
            raiseSystemError(storage_messages::CREATE_DIRECTORY_FAILED, path, ENOTDIR);
        }
        return;
    }
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        raiseSystemError(storage_messages::CREATE_DIRECTORY_FAILED, path, errno);
    }
}

void LocalFileSystem::removeDirectory(const std::string& path) { removeDirectoryRecursive(path); }

bool LocalFileSystem::listFiles(const std::string& directory, const ListCallback& callback) {
    if (!directoryExists(directory)) {
        return false;
    }
    DIR* stream = opendir(directory.c_str());
    if (stream == nullptr) {
        return false;
    }
    while (struct dirent* entry = readdir(stream)) {
        std::string name = entry->d_name;
        if (name.empty() || name == "." || name == "..") {
            continue;
        }
        struct stat status;
        if (stat(joinPath(directory, name).c_str(), &status) != 0 || !isListedKind(status.st_mode)) {
            continue;
        }
        callback(name, S_ISDIR(status.st_mode));
    }
    closedir(stream);
    return true;
}

void LocalFileSystem::moveFile(const std::string& source, const std::string& target) {
    if (rename(source.c_str(), target.c_str()) != 0) {
        const int failure = errno;
        ErrorHandler::errorGeneric(std::string(storage_messages::MOVE_FAILED) + "\"" + source + "\" to \"" + target +
                                   "\":" + systemText(failure));
    }
}

void LocalFileSystem::removeFile(const std::string& path) {
    if (remove(path.c_str()) != 0) {
        raiseSystemError(storage_messages::REMOVE_FAILED, path, errno);
    }
}

void LocalFileSystem::fileSync(FileHandle& handle) {
    if (fsync(descriptorOf(handle)) != 0) {
        raiseSystemError(storage_messages::SYNC_FAILED, handle.path(), errno);
    }
}

void LocalFileSystem::seek(FileHandle& handle, uint64 location) {
    if (!canSeek()) {
        ErrorHandler::errorNotImplemented(storage_messages::CANNOT_SEEK);
    }
    if (lseek(descriptorOf(handle), static_cast<off_t>(location), SEEK_SET) == -1) {
        raiseSystemError(storage_messages::SEEK_FAILED, handle.path(), errno);
    }
}

uint64 LocalFileSystem::seekPosition(FileHandle& handle) {
    if (!canSeek()) {
        ErrorHandler::errorNotImplemented(storage_messages::CANNOT_SEEK);
    }
    off_t position = lseek(descriptorOf(handle), 0, SEEK_CUR);
    if (position == -1) {
        raiseSystemError(storage_messages::POSITION_FAILED, handle.path(), errno);
    }
    return static_cast<uint64>(position);
}

bool LocalFileSystem::canSeek() { return true; }

bool LocalFileSystem::onDiskFile(FileHandle&) { return true; }

std::string LocalFileSystem::getFileSeparator() { return "/"; }

std::string LocalFileSystem::createUniqueDirectory(const std::string& parent) {
    std::string path = joinPath(parent, "orvane-XXXXXX");
    if (mkdtemp(path.data()) == nullptr) {
        raiseSystemError(storage_messages::CREATE_DIRECTORY_FAILED, path, errno);
    }
    return path;
}

std::string LocalFileSystem::getName() const { return "LocalFileSystem"; }

void LocalFileSystem::globFiles(const std::string& directory, const std::string& component, bool join,
                                bool matchDirectories, std::vector<std::string>& result) {
    listFiles(directory, [&](const std::string& name, bool isDirectory) {
        if (isDirectory == matchDirectories && StringUtils::glob(name, component)) {
            result.push_back(join ? joinPath(directory, name) : name);
        }
    });
}

void LocalFileSystem::collectDirectoriesRecursive(const std::string& directory,
                                                  std::vector<std::pair<uint64, uint64>>& ancestors,
                                                  std::vector<std::string>& result) {
    struct stat status;
    if (stat(directory.c_str(), &status) != 0) {
        // Nothing to list below a path that is not there; it is still part of the expansion.
        result.push_back(directory);
        return;
    }
    std::pair<uint64, uint64> identity(status.st_dev, status.st_ino);
    if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end()) {
        return;
    }
    ancestors.push_back(identity);
    result.push_back(directory);
    std::vector<std::string> subdirectories;
    listFiles(directory, [&](const std::string& name, bool isDirectory) {
        if (isDirectory) {
            subdirectories.push_back(joinPath(directory, name));
        }
    });
    for (const std::string& subdirectory : subdirectories) {
        collectDirectoriesRecursive(subdirectory, ancestors, result);
    }
    ancestors.pop_back();
}

std::vector<std::string> LocalFileSystem::glob(const std::string& pattern) {
    if (pattern.empty()) {
        return {};
    }
    if (!StringUtils::hasGlob(pattern)) {
        return fileExists(pattern) ? std::vector<std::string>{pattern} : std::vector<std::string>{};
    }
    // Components split at "/" and "\", empty pieces dropped; the first keeps a leading
    // separator (so "/tmp" stays absolute) and the last is kept even when empty.
    std::vector<std::string> components;
    uint64 start = 0;
    for (uint64 i = 0; i < pattern.size(); i++) {
        if (pattern[i] != '/' && pattern[i] != '\\') {
            continue;
        }
        if (i != start) {
            components.push_back(components.empty() ? pattern.substr(0, i) : pattern.substr(start, i - start));
        }
        start = i + 1;
    }
    components.push_back(pattern.substr(start));

    std::vector<std::string> previous;
    uint64 first = 0;
    bool absolute = pattern[0] == '/' || components[0].find(':') != std::string::npos;
    if (absolute) {
        previous.push_back(components[0]);
        first = 1;
    } else if (components[0] == "~" && !getHomeDirectory().empty()) {
        previous.push_back(getHomeDirectory());
        first = 1;
    }
    // `previous` is empty only before the first expansion without a starting directory:
    // a step that finds nothing ends the expansion.
    for (uint64 i = first; i < components.size(); i++) {
        const std::string& component = components[i];
        bool last = i + 1 == components.size();
        std::vector<std::string> current;
        if (component == "**") {
            std::vector<std::pair<uint64, uint64>> ancestors;
            if (previous.empty()) {
                collectDirectoriesRecursive(".", ancestors, current);
            }
            for (const std::string& path : previous) {
                collectDirectoriesRecursive(path, ancestors, current);
            }
        } else if (StringUtils::hasGlob(component)) {
            if (previous.empty()) {
                globFiles(".", component, false, !last, current);
            }
            for (const std::string& path : previous) {
                globFiles(path, component, true, !last, current);
            }
        } else if (previous.empty()) {
            current.push_back(component);
        } else {
            for (const std::string& path : previous) {
                current.push_back(joinPath(path, component));
            }
        }
        if (last || current.empty()) {
            return current;
        }
        previous = std::move(current);
    }
    return {};
}

} // namespace orvane
