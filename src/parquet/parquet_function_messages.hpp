#pragma once

#include <string>

namespace orvane::parquet_function_messages {

// Texts of "&read_parquet" and "&write_parquet", shared by code and tests.

inline constexpr const char* NO_PATH = "read_parquet requires the path of a file, a folder or a glob pattern.";
inline constexpr const char* NOT_FIRST_IN_BODY =
    "read_parquet must be the first atom of a rule body: it reads rows of its own and takes no input rows.";
inline std::string missingColumn(const std::string& column, const std::string& available) {
    return "Column " + column + " does not exist. Avaliable columns: [" + available + "]";
}
inline std::string filesDiffer(const std::string& file, const std::string& first) {
    return "Parquet file " + file + " has other columns or column types than " + first + ", which is read first";
}

inline constexpr const char* NO_OUTPUT_PATH =
    "Error, write_parquet function expects the output path as its one input!";
inline constexpr const char* CODEC_WARNING =
    "Parquet codec %s not supported, using uncompressed. Available codec: [UNCOMPRESSED, SNAPPY, GZIP, ZSTD]";
inline std::string appendToSingleFile(const std::string& path) {
    return "Error, write_parquet cannot append to the single file " + path +
           ": a Parquet file is written whole. Write into a folder, or use mode overwrite.";
}

} // namespace orvane::parquet_function_messages
