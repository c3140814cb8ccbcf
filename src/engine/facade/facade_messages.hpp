#pragma once

#include <string>

#include "core/numeric_types.hpp"

namespace orvane::facade_messages {

// Texts of the engine facade and its driver, shared by code and tests.

inline constexpr const char* APP_DESCRIPTION = "Orvane";
// More workers than this only contend; a larger count is a typing error, not a wish.
inline constexpr int64 MAX_THREADS = 1024;
inline std::string threadCountOutOfRange() {
    return "the number of threads must be between 1 and " + std::to_string(MAX_THREADS);
}
// Raised with the translation's refusal on the next line.
inline constexpr const char* ABORT_INCORRECT_SQL = "aborting due to incorrect sql.";
// Prefix of the report of a failure that did not come through the error handler.
inline constexpr const char* UNEXPECTED_ERROR = "Error: ";
// The shell's code for a process ended by SIGINT.
inline constexpr int INTERRUPTED_EXIT_CODE = 130;

} // namespace orvane::facade_messages
