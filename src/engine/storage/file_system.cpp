#include "engine/storage/file_system.hpp"

#include <unistd.h>

#include <cstdlib>

#include "core/error_handler.hpp"
#include "core/string_utils.hpp"
#include "engine/storage/storage_messages.hpp"

namespace orvane {

void FileSystem::refuse(const char* operation) const {
    ErrorHandler::errorNotImplemented(operation + std::string(storage_messages::NOT_IMPLEMENTED_IN_FILESYSTEM) +
                                      getName());
}

std::unique_ptr<FileHandle> FileSystem::openFile(const std::string&, uint8, FileLockType, FileCompressionType) {
    refuse("Open File");
}

void FileSystem::read(FileHandle&, void*, int64, uint64) { refuse("Read"); }

void FileSystem::write(FileHandle&, const void*, int64, uint64) { refuse("Write (with location)"); }

int64 FileSystem::read(FileHandle&, void*, int64) { refuse("Read (no location)"); }

int64 FileSystem::write(FileHandle&, const void*, int64) { refuse("Write (no location)"); }

int64 FileSystem::getFileSize(FileHandle&) { refuse("GetFileSize"); }

int64 FileSystem::getLastModifiedTime(FileHandle&) { refuse("GetLastModifiedTime"); }

FileType FileSystem::getFileType(FileHandle&) { refuse("GetFileType"); }

void FileSystem::truncate(FileHandle&, int64) { refuse("Truncate"); }

bool FileSystem::directoryExists(const std::string&) { refuse("DirectoryExists"); }

void FileSystem::createDirectory(const std::string&) { refuse("CreateDirectory"); }

void FileSystem::removeDirectory(const std::string&) { refuse("RemoveDirectory"); }

bool FileSystem::listFiles(const std::string&, const ListCallback&) { refuse("ListFiles"); }

void FileSystem::moveFile(const std::string&, const std::string&) { refuse("MoveFile"); }

bool FileSystem::fileExists(const std::string&) { refuse("FileExists"); }

void FileSystem::removeFile(const std::string&) { refuse("RemoveFile"); }

void FileSystem::fileSync(FileHandle&) { refuse("FileSync"); }

std::vector<std::string> FileSystem::glob(const std::string&) { refuse("Glob"); }

void FileSystem::seek(FileHandle&, uint64) { refuse("Seek"); }

void FileSystem::reset(FileHandle&) { refuse("Reset"); }

uint64 FileSystem::seekPosition(FileHandle&) { refuse("SeekPosition"); }

bool FileSystem::canSeek() { refuse("CanSeek"); }

bool FileSystem::onDiskFile(FileHandle&) { refuse("OnDiskFile"); }

std::string FileSystem::getFileSeparator() { refuse("GetFileSeparator"); }

std::string FileSystem::createUniqueDirectory(const std::string&) { refuse("CreateUniqueDirectory"); }

std::string FileSystem::getWorkingDirectory() {
    constexpr size_t BUFFER_SIZE = 1024;
    char buffer[BUFFER_SIZE];
    if (getcwd(buffer, BUFFER_SIZE) == nullptr) {
        ErrorHandler::errorGeneric(storage_messages::WORKING_DIRECTORY_UNKNOWN);
    }
    return buffer;
}

void FileSystem::setWorkingDirectory(const std::string& path) {
    if (chdir(path.c_str()) != 0) {
        ErrorHandler::errorGeneric(storage_messages::WORKING_DIRECTORY_UNCHANGED);
    }
}

std::string FileSystem::getHomeDirectory() {
    const char* home = std::getenv("HOME");
    return home == nullptr ? std::string() : std::string(home);
}

uint64 FileSystem::getAvailableMemory() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages < 0 || pageSize < 0) {
        ErrorHandler::errorGeneric(storage_messages::AVAILABLE_MEMORY_UNKNOWN);
    }
    return static_cast<uint64>(pages) * static_cast<uint64>(pageSize);
}

std::string FileSystem::pathSeparator() { return "/"; }

std::string FileSystem::joinPath(const std::string& a, const std::string& b) { return a + pathSeparator() + b; }

std::string FileSystem::convertSeparators(const std::string& path) { return path; }

std::string FileSystem::extractBaseName(const std::string& path) {
    std::vector<std::string> components = StringUtils::split(path, pathSeparator());
    if (components.empty()) {
        return std::string();
    }
    std::vector<std::string> pieces = StringUtils::split(components.back(), std::string("."));
    return pieces.empty() ? std::string() : pieces.front();
}

bool FileSystem::isCSVFile(const std::string& path) { return isExtensionFile(path, ".csv"); }

bool FileSystem::isParquetFile(const std::string& path) { return isExtensionFile(path, ".parquet"); }

bool isExtensionFile(const std::string& path, const std::string& extension) {
    if (path.size() < extension.size()) {
        return false;
    }
    return StringUtils::lower(path.substr(path.size() - extension.size())) == extension;
}

} // namespace orvane
