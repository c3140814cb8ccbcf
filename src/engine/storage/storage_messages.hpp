#pragma once

namespace orvane::storage_messages {

// Texts of the file system, the file buffers and the buffer manager, shared by code and tests.
// A file-system failure reads: fixed text, the path in double quotes, a colon and, for data
// transfers, the host's text for the error.

// Follows the operation's word in the refusal of an operation a file system does not offer.
inline constexpr const char* NOT_IMPLEMENTED_IN_FILESYSTEM = " is not implemented in filesystem: ";

inline constexpr const char* WORKING_DIRECTORY_UNKNOWN = "Could not get the working directory!";
inline constexpr const char* WORKING_DIRECTORY_UNCHANGED = "Could not change working directory!";
inline constexpr const char* AVAILABLE_MEMORY_UNKNOWN = "Could not fetch available system memory!";

inline constexpr const char* UNSUPPORTED_COMPRESSION = "Unsupported compression type for default file system";
inline constexpr const char* NO_ACCESS_MODE = "READ, WRITE or both should be specified when opening a file";
inline constexpr const char* CANNOT_SEEK = "Cannot seek in files of this type";
inline constexpr const char* OPEN_FAILED = "Cannot open file ";
inline constexpr const char* READ_FAILED = "Could not read file ";
inline constexpr const char* WRITE_FAILED = "Could not write file ";
inline constexpr const char* TRUNCATE_FAILED = "Could not truncate file ";
inline constexpr const char* SYNC_FAILED = "Could not sync  ";
inline constexpr const char* MOVE_FAILED = "Could not move  ";
inline constexpr const char* SEEK_FAILED = "Could not seek file ";
inline constexpr const char* POSITION_FAILED = "Could not get file position file ";
inline constexpr const char* CREATE_DIRECTORY_FAILED = "Could not create directory ";
inline constexpr const char* REMOVE_FAILED = "Could not remove file ";
// Stands where the host's error text would for a transfer that met the end of the file,
// which the host does not count as an error.
inline constexpr const char* UNEXPECTED_END_OF_FILE = "unexpected end of file";
inline constexpr const char* NOTHING_WRITTEN = "the device accepted no bytes";

inline constexpr const char* CHECKSUM_MISMATCH = "Corrupt database file: computed checksum";
inline constexpr const char* CHECKSUM_MISMATCH_STORED = " does not match stored checksum in block: ";

// A byte count or block id in decimal stands between the two halves of these messages.
inline constexpr const char* ALLOCATION_FAILED = "Could not allocate block of ";
inline constexpr const char* ALLOCATION_FAILED_END = " bytes";
inline constexpr const char* PIN_FAILED = "Could not load block: no room for ";
inline constexpr const char* PIN_FAILED_END = " bytes within the memory limit";
inline constexpr const char* PIN_DROPPED = "Cannot pin block ";
inline constexpr const char* PIN_DROPPED_END = ": its contents were dropped when it was evicted";
inline constexpr const char* RESIZE_UNPINNED = "Cannot resize block ";
inline constexpr const char* RESIZE_UNPINNED_END = ": it is not pinned";
inline constexpr const char* RESIZE_FAILED = "failed to resize block from";
inline constexpr const char* LIMIT_UNCHANGED = "Failed to change memory limit.";
inline constexpr const char* NO_TEMPORARY_DIRECTORY =
    "Failed to create temporary directory. Cannot write buffer because no temporary directory is specified!";
inline constexpr const char* TEMPORARY_DIRECTORY_IN_USE =
    "Cannot switch temporary directory after the current one has been used";
inline constexpr const char* IN_MEMORY_IO = "Cannot perform IO in in-memory database!";

} // namespace orvane::storage_messages
