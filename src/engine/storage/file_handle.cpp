#include "engine/storage/file_handle.hpp"

#include "engine/storage/file_system.hpp"

namespace orvane {

int64 FileHandle::read(void* buffer, int64 byteCount) { return fileSystem_.read(*this, buffer, byteCount); }

int64 FileHandle::write(const void* buffer, int64 byteCount) { return fileSystem_.write(*this, buffer, byteCount); }

void FileHandle::read(void* buffer, int64 byteCount, uint64 location) {
    fileSystem_.read(*this, buffer, byteCount, location);
}

void FileHandle::write(const void* buffer, int64 byteCount, uint64 location) {
    fileSystem_.write(*this, buffer, byteCount, location);
}

void FileHandle::seek(uint64 location) { fileSystem_.seek(*this, location); }

void FileHandle::reset() { fileSystem_.reset(*this); }

uint64 FileHandle::seekPosition() { return fileSystem_.seekPosition(*this); }

void FileHandle::sync() { fileSystem_.fileSync(*this); }

void FileHandle::truncate(int64 newSize) { fileSystem_.truncate(*this, newSize); }

bool FileHandle::canSeek() { return fileSystem_.canSeek(); }

bool FileHandle::onDiskFile() { return fileSystem_.onDiskFile(*this); }

int64 FileHandle::getFileSize() { return fileSystem_.getFileSize(*this); }

FileType FileHandle::getType() { return fileSystem_.getFileType(*this); }

std::string FileHandle::readLine() {
    constexpr char LINE_FEED = '\n';
    constexpr char CARRIAGE_RETURN = '\r';
    std::string line;
    char byte;
    while (read(&byte, 1) != 0 && byte != LINE_FEED) {
        if (byte != CARRIAGE_RETURN) {
            line += byte;
        }
    }
    return line;
}

} // namespace orvane
