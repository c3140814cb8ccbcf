#pragma once

namespace orvane::facade_messages {

// Texts of the engine facade and its driver, shared by code and tests.

inline constexpr const char* APP_DESCRIPTION = "Orvane";
inline constexpr const char* ZERO_THREADS = "the number of threads must be at least 1";
// Raised with the translation's refusal on the next line.
inline constexpr const char* ABORT_INCORRECT_SQL = "aborting due to incorrect sql.";
// Prefix of the report of a failure that did not come through the error handler.
inline constexpr const char* UNEXPECTED_ERROR = "Error: ";

} // namespace orvane::facade_messages
