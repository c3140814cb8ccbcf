#include "engine/storage/buffered_file_writer.hpp"

#include <algorithm>
#include <cstring>

#include "core/error_handler.hpp"
#include "engine/storage/file_system.hpp"
#include "engine/storage/storage_messages.hpp"

namespace orvane {

BufferedFileWriter::BufferedFileWriter(FileSystem& fileSystem, const std::string& path, uint8 openFlags)
    : fileSystem_(fileSystem), data_(std::make_unique<uint8[]>(BUFFER_SIZE)),
      handle_(fileSystem.openFile(path, openFlags, FileLockType::WRITE_LOCK, FileCompressionType::UNCOMPRESSED)) {}

void BufferedFileWriter::writeData(const_data_ptr_t buffer, uint64 count) {
    while (count > 0) {
        uint64 copied = std::min(BUFFER_SIZE - offset_, count);
        std::memcpy(data_.get() + offset_, buffer, copied);
        offset_ += copied;
        buffer += copied;
        count -= copied;
        if (offset_ == BUFFER_SIZE) {
            writeBuffer(BUFFER_SIZE);
        }
    }
}

void BufferedFileWriter::flush() {
    if (offset_ != 0) {
        writeBuffer(offset_);
    }
}

void BufferedFileWriter::sync() {
    flush();
    handle_->sync();
}

void BufferedFileWriter::truncate(int64 newSize) {
    handle_->truncate(newSize);
    handle_->seek(static_cast<uint64>(newSize));
    offset_ = 0;
    totalWritten_ = static_cast<uint64>(newSize);
}

int64 BufferedFileWriter::getFileSize() { return fileSystem_.getFileSize(*handle_); }

void BufferedFileWriter::writeBuffer(uint64 count) {
    uint64 written = 0;
    while (written < count) {
        int64 step = fileSystem_.write(*handle_, data_.get() + written, static_cast<int64>(count - written));
        if (step <= 0) {
            // A file system that takes nothing would otherwise keep this loop going forever.
            ErrorHandler::errorGeneric(storage_messages::WRITE_FAILED + ("\"" + handle_->path()) + "\":" +
                                       storage_messages::NOTHING_WRITTEN);
        }
        written += static_cast<uint64>(step);
    }
    totalWritten_ += count;
    offset_ = 0;
}

} // namespace orvane
