#pragma once

namespace orvane::planner_messages {

// Texts of the per-rule rewriters, shared by code and tests.

// shared by code and tests.

inline constexpr const char* ANONYMOUS_IN_HEAD =
    "Error while rewriting rule with VariablesRewriter. Anonymous variable in head atom. Please report the issue.";
// An atom whose variables no earlier atom binds would otherwise vanish from the rewritten body.
inline constexpr const char* UNPLACEABLE_ATOM =
    "Error while rewriting rule with FilterPushDownRewriter. No atom of the body binds every variable of ";
// External atoms: the function name stands between the two parts of each message.
inline constexpr const char* EXTERNAL_IN_HEAD_BEFORE = " function '";
inline constexpr const char* EXTERNAL_IN_HEAD_AFTER = "' cannot be used in the head of a rule.";
inline constexpr const char* EXTERNAL_WITHOUT_SOURCE_BEFORE = "function '";
inline constexpr const char* EXTERNAL_WITHOUT_SOURCE_AFTER =
    "' cannot be used in this rule because it contains no classical atoms.";
// Groups are either inferred from the shared variables or listed, never both.
inline constexpr const char* EXPLICIT_GROUPS_WITH_SHARED_VARIABLES =
    "Cannot use explicit group terms when there are shared variables between the rule body and aggregate body. "
    "Either use explicit groups without shared variables, or use inferred groups (no semicolon syntax).";

} // namespace orvane::planner_messages
