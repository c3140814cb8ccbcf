#pragma once

namespace orvane::optimizer_messages {

// Texts of the planner and the physical optimizer, shared by code and tests.
inline constexpr const char* UNKNOWN_ATOM_TYPE =
    "Optimizer: find columns implemented only for CLASSICAL, BUILTIN, AGGREGATION and EXTERNAL atoms";
inline constexpr const char* LIMIT_ON_RECURSIVE_RULE = "Error, limit on recursive rule not supported.";
inline constexpr const char* CASTING_JOIN_WARNING =
    "Warning, casting hash join of predicate: %s . Consider to specify the types for predicate table.";
inline constexpr const char* AGGREGATE_PAYLOAD_NOT_FOUND = "Generic error with aggregates, payload not found";
inline constexpr const char* AGGREGATE_FUNCTION_MISSING = "Optimizer: no aggregate function for ";
inline constexpr const char* NO_ROW_SOURCE = "Optimizer: the rule has no positive atom to read rows from: ";
inline constexpr const char* ASSIGNED_TWICE = "Optimizer: a variable is given a value twice in rule: ";
inline constexpr const char* RECURSIVE_ATOM_ORDER =
    "Optimizer: an atom cannot be read first when an earlier external atom, aggregate or constant "
    "assignment produces one of its variables, in rule: ";
// The rewriters leave only variables in atoms and bind every variable before it is read.
inline constexpr const char* CONSTANT_IN_ATOM = "Optimizer: a constant was left in atom ";
inline constexpr const char* UNBOUND_VARIABLE = "Optimizer: no earlier atom binds the variable ";
inline constexpr const char* UNBOUND_HEAD_TERM = "Optimizer: a head term is not a variable bound by the body in rule: ";

} // namespace orvane::optimizer_messages
