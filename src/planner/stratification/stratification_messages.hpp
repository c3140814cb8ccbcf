#pragma once

namespace orvane::planner_messages {

// Texts of the dependency graph and the stratification, shared by code and tests.

inline constexpr const char* UNSTRATIFIED = "Unstratified predicates currently not supported :(";
inline constexpr const char* CONSTRAINTS = "Constraints rules currently not supported :(";
// A rule writes only one head; a second head atom would be dropped without a word.
inline constexpr const char* DISJUNCTIVE_HEAD = "Rules with more than one head atom currently not supported :(";
inline constexpr const char* GRAPH_CYCLE = "Graph contains a cycle; topological sort not possible.";

} // namespace orvane::planner_messages
