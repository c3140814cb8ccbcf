#pragma once

#include <string>

namespace orvane::write_csv_messages {

// Texts of "&write_csv", shared by code and tests.

inline constexpr const char* MULTI_BYTE_DELIMITER = "Error, multi bytes delimiter currently not supported :(.";
inline constexpr const char* MULTI_BYTE_QUOTE = "Error, multi bytes quote currently not supported :(.";
inline constexpr const char* MULTI_BYTE_ESCAPE = "Error, multi bytes escape currently not supported :(.";
inline constexpr const char* SINGLE_FILE_AND_PARTITIONS = "Error, you cannot set single file and partitions :( .";
inline constexpr const char* NAMES_COUNT_MISMATCH =
    "Error, names from columns configuration does not match number of variables in external atom!";
inline constexpr const char* NO_OUTPUT_PATH = "Error, write_csv function expects the output path as its one input!";
inline constexpr const char* INVALID_MODE_WARNING =
    "Warning value: %s is not a valid mode. Available mode: [overwrite, append]";

inline std::string unknownPartitionColumn(const std::string& name) {
    return "Error partition column " + name + " does not exist.";
}
// The option texts name the writing function: "write_csv" or "write_parquet".
inline std::string optionNeedsText(const std::string& function, const std::string& option) {
    return "Error, option " + option + " of " + function + " expects a text value.";
}
inline std::string optionNeedsText(const std::string& option) { return optionNeedsText("write_csv", option); }
inline std::string optionNeedsFlag(const std::string& function, const std::string& option) {
    return "Error, option " + option + " of " + function + " expects a boolean value (0, 1, true or false).";
}
inline std::string optionNeedsFlag(const std::string& option) { return optionNeedsFlag("write_csv", option); }
inline std::string cannotCreateFile(const std::string& function, const std::string& path, const std::string& reason) {
    return "Error, " + function + " cannot create the file " + path + ": " + reason;
}

} // namespace orvane::write_csv_messages
