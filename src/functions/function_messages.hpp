#pragma once

namespace orvane::function_messages {

// Texts of the function register and the table functions, shared by code and tests.

// The name stands between the two parts.
inline constexpr const char* UNKNOWN_TABLE_FUNCTION_BEFORE = "table function '";
inline constexpr const char* UNKNOWN_TABLE_FUNCTION_AFTER = "' does not exist.";

} // namespace orvane::function_messages
