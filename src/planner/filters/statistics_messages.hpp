#pragma once

namespace orvane::planner_messages {

// Texts of the table filters and the column statistics, shared by code and tests.

inline constexpr const char* NUMERIC_ZONEMAP_COMPARISON = "Expression type in zonemap check not implemented";
inline constexpr const char* STRING_ZONEMAP_COMPARISON = "Expression type not implemented for string statistics zone map";
inline constexpr const char* INVALID_UNICODE_STATISTICS = "Invalid unicode detected in segment statistics update!";

} // namespace orvane::planner_messages
