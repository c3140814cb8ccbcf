#pragma once

namespace orvane::pred_function_messages {

// Texts of the table-function descriptors and their operator, shared by code and tests.

inline constexpr const char* UNIMPLEMENTED_COPY = "Unimplemented copy for FunctionData";
// A role refused for lack of callbacks: "function '" + name + "' cannot be used as " + role
// + " of a rule: it has no " + callbacks + " callback."
inline constexpr const char* ROLE_REFUSED_BEFORE = "function '";
inline constexpr const char* ROLE_REFUSED_MIDDLE = "' cannot be used as ";
inline constexpr const char* ROLE_REFUSED_CALLBACKS = " of a rule: it has no ";
inline constexpr const char* ROLE_REFUSED_AFTER = " callback.";
inline constexpr const char* SOURCE_ROLE = "the source";
inline constexpr const char* TRANSFORMER_ROLE = "an operator";
inline constexpr const char* SINK_ROLE = "the head";

// The name stands between the two parts.
inline constexpr const char* UNKNOWN_TABLE_FUNCTION_BEFORE = "table function '";
inline constexpr const char* UNKNOWN_TABLE_FUNCTION_AFTER = "' does not exist.";

} // namespace orvane::pred_function_messages
