#pragma once

#include <string>

#include "core/numeric_types.hpp"

namespace orvane::csv_messages {

// Texts of the CSV reader and the "&read_csv" function, shared by code and tests.

inline constexpr uint64 MAXIMUM_LINE_SIZE = 1048576;

inline constexpr const char* COMPLEX_DIALECT =
    "Complex CSV reader not implemented! Please use CSV with one byte delimiter and escape.";
inline constexpr const char* DIALECT_TOO_LONG =
    "Size of delimiter/quote/escape in CSV reader is limited to 255 bytes";
inline constexpr const char* NO_TYPES_DETECTED =
    "Failed to detect column types from CSV: is the file a valid CSV file?";
inline constexpr const char* COLUMNS_REQUIRED =
    "read_csv requires columns to be specified or specify auto_detect=1.";
inline constexpr const char* ONLY_GZIP = "read_csv currently only supports 'gzip' compression.";
inline constexpr const char* NO_PATH = "read_csv requires the path of a file, a folder or a glob pattern.";
inline constexpr const char* NOT_FIRST_IN_BODY =
    "read_csv must be the first atom of a rule body: it reads rows of its own and takes no input rows.";

inline std::string lineTooLong() {
    return "Maximum line size of " + std::to_string(MAXIMUM_LINE_SIZE) + " bytes exceeded!";
}
inline std::string unterminatedQuotes(const std::string& file, const std::string& line) {
    return "Error in file " + file + " on line " + line + " : unterminated quotes. ";
}
inline std::string quoteNotClosed(const std::string& file, const std::string& line) {
    return "Error in file " + file + " on line " + line +
           " quote should be followed by end of value, end of row or another quote.";
}
inline std::string escapeAtEnd(const std::string& file, const std::string& line) {
    return "Error in file " + file + " on line " + line + ": neither QUOTE nor ESCAPE is proceeded by ESCAPE.";
}
inline std::string escapeNotBeforeQuote(const std::string& file, const std::string& line) {
    return "Error in file " + file + " on line " + line + " neither QUOTE nor ESCAPE is proceeded by ESCAPE.";
}
inline std::string tooManyValues(const std::string& line, uint64 expected) {
    return "Error on line " + line + " : expected " + std::to_string(expected) + " values per row, but got more.";
}
inline std::string tooFewValues(const std::string& file, const std::string& line, uint64 expected, uint64 got) {
    return "Error in file " + file + " on line " + line + " : expected " + std::to_string(expected) +
           " values per row, but got " + std::to_string(got) + ".";
}
inline std::string invalidUtf8(const std::string& file, uint64 first, uint64 last, const std::string& column) {
    return "Error in file " + file + " between line " + std::to_string(first) + " and " + std::to_string(last) +
           " in column " + column + ": file is not valid UTF8.";
}
inline std::string castFailed(const std::string& error, const std::string& column, uint64 first, uint64 last) {
    return "Error: " + error + "; in column " + column + " between line " + std::to_string(first) + " and " +
           std::to_string(last);
}
inline std::string dialectNotDetected(const std::string& file) {
    return "Error in file " + file + ": CSV options could not be auto-detected. Consider setting parser options "
                                     "manually.";
}
inline std::string requestedTypesMismatch(uint64 found, uint64 expected) {
    return "Error while determining column types: found " + std::to_string(found) + " columns but expected " +
           std::to_string(expected) + ".";
}
inline std::string pathDoesNotExist(const std::string& path) {
    return "No file or folder \"" + path + "\": it does not exist";
}
inline std::string noFilesMatch(const std::string& pattern) {
    return "No files found that match the pattern: " + pattern;
}
inline std::string unknownColumnType(const std::string& type) { return "Error type " + type + " is UNKNOWN."; }
inline std::string duplicateColumn(const std::string& name) {
    return "read_csv option columns declares the column " + name + " twice.";
}
inline std::string missingColumn(const std::string& column, const std::string& available) {
    return "Column " + column + " does not exist. Available columns: [" + available + "]";
}
inline std::string optionWrongType(const std::string& option, const std::string& expected, const std::string& got) {
    return "read_csv option " + option + " expects " + expected + ", got: " + got;
}
inline std::string optionNotPositive(const std::string& option, const std::string& got) {
    return "read_csv option " + option + " must be a positive count, got: " + got;
}
inline std::string fileColumnsDiffer(const std::string& file, const std::string& first, const std::string& what) {
    return "CSV file " + file + " does not match the columns of " + first + ": " + what;
}

} // namespace orvane::csv_messages
