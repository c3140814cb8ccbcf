#pragma once

#include <string>

// Texts of the errors the Python module raises itself, kept together so the tests and the
// code share them.
namespace orvane::python_messages {

inline constexpr const char* MODULE_DOC = "Orvane Datalog analytics engine Python bindings";
inline constexpr const char* ARITY_NOT_NEGATIVE = "arity must be >= 0";
inline constexpr const char* EMPTY_FILE_PATH = "filepath must not be empty";
inline constexpr const char* SQL_DIRECTIVE = "%@sql\n";
inline constexpr const char* DEFAULT_QUERY_NAME = "query";
inline constexpr const char* COLUMN_PREFIX = "COL_";
inline constexpr const char* TERM_VALUE_UNSUPPORTED = "Term getValue not supported";
inline constexpr const char* DECIMAL_STORAGE_UNSUPPORTED = "Unimplemented internal type for DECIMAL";
inline constexpr const char* UNICODE_KIND_UNSUPPORTED = "Unsupported typekind for Python Unicode Compact decode";

inline std::string predicateNotFound(const std::string& name) { return "Predicate not found: " + name; }
inline std::string predicateNotFound(const std::string& name, int arity) {
    return predicateNotFound(name) + "/" + std::to_string(arity);
}
inline std::string columnNamesMismatch(size_t names, size_t columns) {
    return "col_names size (" + std::to_string(names) + ") does not match column count (" + std::to_string(columns) +
           ")";
}
inline std::string noNumpyForm(const std::string& typeText) {
    return "Unsupported type " + typeText + " for Orvane -> NumPy conversion";
}
inline std::string unsupportedType(const std::string& typeText) { return "unsupported type " + typeText; }

} // namespace orvane::python_messages
