#include "engine/storage/temporary_directory_handle.hpp"

#include "engine/storage/file_system.hpp"

namespace orvane {

TemporaryDirectoryHandle::TemporaryDirectoryHandle(FileSystem& fileSystem, std::string baseDirectory)
    : fileSystem_(fileSystem), baseDirectory_(std::move(baseDirectory)),
      createdBase_(!fileSystem.directoryExists(baseDirectory_)) {
    fileSystem_.createDirectory(baseDirectory_);
    try {
        path_ = fileSystem_.createUniqueDirectory(baseDirectory_);
    } catch (...) {
        removeBaseIfCreatedAndEmpty();
        throw;
    }
}

TemporaryDirectoryHandle::~TemporaryDirectoryHandle() {
    fileSystem_.removeDirectory(path_);
    removeBaseIfCreatedAndEmpty();
}

void TemporaryDirectoryHandle::removeBaseIfCreatedAndEmpty() {
    if (!createdBase_) {
        return;
    }
    bool empty = true;
    fileSystem_.listFiles(baseDirectory_, [&](const std::string&, bool) { empty = false; });
    if (!empty) {
        return;
    }
    // Removing a directory as a file succeeds only while it is empty, so an entry added
    // meanwhile (or one the listing does not show) keeps it; that refusal is already reported.
    try {
        fileSystem_.removeFile(baseDirectory_);
    } catch (...) {
    }
}

} // namespace orvane
