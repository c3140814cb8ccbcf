#pragma once

#include <string>

namespace orvane::parquet_messages {

// Texts of the Parquet reader and writer, shared by code and tests.

inline std::string fileTooSmall(const std::string& path) {
    return "File '" + path + "' too small to be a Parquet file";
}
inline std::string noMagicBytes(const std::string& path) {
    return "No magic bytes found at end of file '" + path + "'";
}
inline std::string footerLengthError(const std::string& path) { return "Footer length error in file '" + path + "'"; }
// Every refusal of a file's schema, and every failure while decoding it, names the file.
inline std::string fileError(const std::string& path, const std::string& message) {
    return "Failed to read Parquet file \"" + path + "\": " + message;
}
inline std::string corruptFile(const std::string& path, const std::string& reason) {
    return "Corrupt Parquet file \"" + path + "\": " + reason;
}

inline constexpr const char* ENCRYPTED = "Encrypted Parquet files are not supported";
inline constexpr const char* NO_COLUMNS = "Need at least one non-root column in the file";
inline constexpr const char* STRUCT_NOT_SUPPORTED = "Struct parquet type not supported!";
inline constexpr const char* LIST_NOT_SUPPORTED = "List parquet type not supported!";
inline constexpr const char* NO_CHILDREN = "Node has no children but should";
inline constexpr const char* ARRAY_NOT_SUPPORTED = "ARRAY parquet type is not supported.";
inline constexpr const char* DECIMAL_NEEDS_SCALE = "DECIMAL parquet type is not supported without scale and precision.";
inline constexpr const char* NO_PHYSICAL_TYPE = "Error logical types does not have proper physical type.";

inline constexpr const char* OUT_OF_BUFFER = "Out of buffer";
inline constexpr const char* VARINT_TOO_LARGE = "Varint-decoding found too large number";
inline constexpr const char* PAYLOAD_TOO_BIG = "Payload value bigger than allowed. Corrupted file?";
inline constexpr const char* BIT_WIDTH_TOO_LARGE = "Decode bit width too large";
inline constexpr const char* MISSING_DATA_PAGE_HEADER = "Missing data page header from data page";
inline constexpr const char* MISSING_DATA_PAGE_HEADER_V2 = "Missing data page header from data page v2";
inline constexpr const char* MISSING_DICTIONARY_PAGE_HEADER = "Missing dictionary page header from dictionary page";
inline constexpr const char* UNSUPPORTED_PAGE_TYPE = "Unsupported page type";
inline constexpr const char* UNSUPPORTED_LEVEL_ENCODING = "Unsupported definition level encoding";
inline constexpr const char* NO_REFERENCES = "Only inlined data files are supported (no references)";
inline constexpr const char* DECOMPRESSION_FAILURE = "Decompression failure";
inline constexpr const char* ZSTD_FAILURE = "ZSTD Decompression failure";
inline constexpr const char* GZIP_TOO_SHORT =
    "Failed to decompress GZIP block: compressed size is less than gzip header size";
inline constexpr const char* GZIP_INVALID = "Input is invalid/unsupported GZIP stream";
inline constexpr const char* GZIP_FAILED = "Failed to decompress GZIP block";
inline constexpr const char* GZIP_CHECKSUM = "GZIP block checksum or size mismatch";
inline constexpr const char* GZIP_COMPRESS_FAILED = "Failed to compress GZIP block";
inline constexpr const char* BAD_PAGE_SIZE = "Invalid page size";
inline constexpr const char* BAD_VALUE_COUNT = "Page value count exceeds the column chunk";
inline constexpr const char* SKIP_MISMATCH = "Row count mismatch when skipping rows";
inline constexpr const char* DICTIONARY_ID_OUT_OF_RANGE = "Dictionary id out of range";
inline constexpr const char* NO_DICTIONARY = "Dictionary-encoded page without a dictionary page";
inline constexpr const char* DICTIONARY_BOOLEANS = "Dicts for booleans make no sense";
inline constexpr const char* NOT_UTF8 = "Invalid string encoding found in Parquet file: value is not UTF8!";
inline constexpr const char* VALUE_OUT_OF_RANGE = "Timestamp value out of range";
inline constexpr const char* BAD_CHUNK_OFFSET = "Column chunk offset outside the file";
inline constexpr const char* ROW_GROUP_COLUMNS = "Row group has fewer column chunks than the schema has columns";

inline std::string unsupportedCodec(const std::string& name) {
    return "Unsupported compression codec \"" + name + "\". Supported options are uncompressed, gzip or snappy";
}

inline constexpr const char* WRITER_CODEC = "Unsupported codec for Parquet Writer";
inline std::string writeTypeNotSupported(const std::string& type) {
    return "Parquet write type not supported: " + type;
}
inline constexpr const char* PAGE_TOO_LARGE = "Parquet page larger than 2147483647 bytes";

} // namespace orvane::parquet_messages
