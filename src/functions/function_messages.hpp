#pragma once

namespace orvane::function_messages {

// Texts of the built-in table functions, shared by code and tests.

// "&gen_id" and "&like".
inline constexpr const char* GEN_ID_ONE_NEW_VARIABLE =
    "Error, gen_id function expects exactly one variable that no earlier atom binds!";
inline constexpr const char* LIKE_ONE_PATTERN = "Error, like function expect only one string parameter!";
inline constexpr const char* LIKE_ONE_STRING_INPUT =
    "Error, like function expect only one input variable that point to string data!";
inline constexpr const char* LIKE_UNBOUND_INPUT =
    "Error, like function requires the input variable to be bound in the context!";

} // namespace orvane::function_messages
