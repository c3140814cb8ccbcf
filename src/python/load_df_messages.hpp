#pragma once

#include <string>

#include "core/numeric_types.hpp"

// Texts of the errors raised while a DataFrame is loaded and scanned, shared by the code and
// its tests.
namespace orvane::load_df_messages {

inline constexpr const char* ALIAS_FIRST_CHARACTER = "Alias must start with lower case character [a-z]";
inline constexpr const char* ALIAS_LATER_CHARACTERS =
    "Alias may continue only with letters, digits and '_' after its first character";
inline constexpr const char* NO_COLUMNS = "Need a DataFrame with at least one column";
inline constexpr const char* SCAN_UNDER_INTERPRETER_LOCK =
    "&pandas_scan cannot run while its caller holds the Python interpreter lock";
inline constexpr const char* TERM_VALUE_UNSUPPORTED = "Term getValue not supported";

inline std::string aliasExists(const std::string& alias) { return "Alias dataframe " + alias + " already exist"; }
inline std::string unsupportedDtype(const std::string& dtype) { return "unsupported python type " + dtype; }
inline std::string unsupportedCodes(const std::string& codesType) {
    return "The Pandas type " + codesType + " for categorical types is not implemented yet";
}
inline std::string notRegistered(uint64 address) {
    return "&pandas_scan reads only DataFrames registered by load_df on this db, not the object at " +
           std::to_string(address);
}
inline std::string noNumpyArray(const std::string& typeName) {
    return "DataFrame values of type " + typeName + " have no NumPy array form";
}
inline std::string outputCountMismatch(uint64 columns, uint64 outputs) {
    return "&pandas_scan reads a DataFrame of " + std::to_string(columns) + " columns into " +
           std::to_string(outputs) + " output terms";
}
inline std::string textTooLong(uint64 bytes) {
    return "DataFrame text of " + std::to_string(bytes) + " bytes is longer than a string value can hold";
}
inline std::string unexpectedArray(const std::string& column, const std::string& what) {
    return "Column " + column + " of the DataFrame has an unexpected NumPy layout: " + what;
}

} // namespace orvane::load_df_messages
