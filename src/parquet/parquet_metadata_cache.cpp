#include "parquet/parquet_metadata_cache.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/error_handler.hpp"
#include "engine/storage/file_handle.hpp"
#include "parquet/parquet_error.hpp"
#include "parquet/parquet_messages.hpp"
#include "parquet/thrift_file_transport.hpp"

namespace orvane {

namespace {

constexpr uint64 MAGIC_AND_LENGTH = 8;
constexpr uint64 MINIMUM_FILE_SIZE = 12;

struct MetadataCache {
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<const ParquetFileMetadataCache>> entries;
};

MetadataCache& metadataCache() {
    static MetadataCache cache;
    return cache;
}

std::string cacheKey(const std::string& path, const struct stat& info) {
    return path + ":" + std::to_string(info.st_size) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + ":" +
           std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
}

std::shared_ptr<const ParquetFileMetadataCache> parseFooter(FileHandle& handle, uint64 fileSize) {
    const std::string& path = handle.path();
    if (fileSize < MINIMUM_FILE_SIZE) {
        ErrorHandler::errorGeneric(parquet_messages::fileTooSmall(path));
    }
    uint8 tail[MAGIC_AND_LENGTH] = {};
    handle.read(tail, MAGIC_AND_LENGTH, fileSize - MAGIC_AND_LENGTH);
    if (std::memcmp(tail + 4, "PAR1", 4) != 0) {
        ErrorHandler::errorGeneric(parquet_messages::noMagicBytes(path));
    }
    const uint64 footerLength = uint64(tail[0]) | uint64(tail[1]) << 8 | uint64(tail[2]) << 16 | uint64(tail[3]) << 24;
    if (footerLength == 0 || fileSize < footerLength + MINIMUM_FILE_SIZE) {
        ErrorHandler::errorGeneric(parquet_messages::footerLengthError(path));
    }
    auto entry = std::make_shared<ParquetFileMetadataCache>();
    entry->read_time = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    try {
        auto protocol = createThriftProtocol(handle, fileSize);
        ThriftFileTransport& transport = transportOf(*protocol);
        const uint64 start = fileSize - footerLength - MAGIC_AND_LENGTH;
        transport.prefetch(start, footerLength);
        transport.setLocation(start);
        entry->metadata.read(protocol.get());
    } catch (...) {
        raiseForFile(path);
    }
    return entry;
}

} // namespace

std::shared_ptr<const ParquetFileMetadataCache> loadMetadata(FileHandle& handle) {
    struct stat info {};
    if (::stat(handle.path().c_str(), &info) != 0) {
        ErrorHandler::errorGeneric("Cannot inspect file \"" + handle.path() + "\": " + std::strerror(errno));
    }
    const std::string key = cacheKey(handle.path(), info);
    MetadataCache& cache = metadataCache();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        auto found = cache.entries.find(key);
        if (found != cache.entries.end()) {
            return found->second;
        }
    }
    auto entry = parseFooter(handle, static_cast<uint64>(handle.getFileSize()));
    std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.entries.size() > PARQUET_METADATA_CACHE_BOUND) {
        cache.entries.clear();
    }
    cache.entries[key] = entry;
    return entry;
}

uint64 parquetMetadataCacheSize() {
    std::lock_guard<std::mutex> guard(metadataCache().lock);
    return metadataCache().entries.size();
}

void clearParquetMetadataCache() {
    std::lock_guard<std::mutex> guard(metadataCache().lock);
    metadataCache().entries.clear();
}

} // namespace orvane
