#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/numeric_types.hpp"
#include "parquet/parquet_format_types.h"

namespace orvane {

class FileHandle;

// One parsed footer, shared read-only by every reader of the unchanged file.
struct ParquetFileMetadataCache {
    format::FileMetaData metadata;
    // Wall-clock seconds at which the footer was parsed.
    int64 read_time = 0;
};

// The parsed footer of the open file, from the process-wide cache when the file is unchanged.
// The cache key holds the path, size, inode and nanosecond modification time, so a file
// rewritten within the same second is parsed again.
std::shared_ptr<const ParquetFileMetadataCache> loadMetadata(FileHandle& handle);

// The number of footers cached now, and a way to empty the cache (for tests).
uint64 parquetMetadataCacheSize();
void clearParquetMetadataCache();

// Above this many entries the cache is emptied before the next insertion.
inline constexpr uint64 PARQUET_METADATA_CACHE_BOUND = 256;

} // namespace orvane
