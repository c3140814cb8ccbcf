#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// Bits of the unsigned 8-bit open-flag set. CREATE, CREATE_TRUNCATE and APPEND only mean
// something together with WRITE; when CREATE and CREATE_TRUNCATE are both set, CREATE wins.
struct FileOpenFlags {
    static constexpr uint8 READ = 1;
    static constexpr uint8 WRITE = 2;
    // Each write reaches the storage device before it returns.
    static constexpr uint8 SYNCHRONOUS = 4;
    // Create a missing file; an existing one keeps its contents.
    static constexpr uint8 CREATE = 8;
    // Create a missing file, or cut an existing one to length 0.
    static constexpr uint8 CREATE_TRUNCATE = 16;
    // Every sequential write goes to the end of the file.
    static constexpr uint8 APPEND = 32;
};

// Advisory lock over the whole file, held while the handle is open.
enum class FileLockType : uint8 {
    NO_LOCK = 0,
    READ_LOCK = 1,
    WRITE_LOCK = 2,
};

enum class FileCompressionType : uint8 {
    AUTO = 0,
    UNCOMPRESSED = 1,
    GZIP = 2,
};

enum class FileType : uint8 {
    REGULAR_FILE = 0,
    DIRECTORY = 1,
    FIFO = 2,
    SOCKET = 3,
    SYMBOLIC_LINK = 4,
    BLOCK_DEVICE = 5,
    CHARACTER_DEVICE = 6,
    INVALID = 7,
};

} // namespace orvane
