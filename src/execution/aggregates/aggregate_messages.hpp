#pragma once

namespace orvane {

// Refusals of the aggregate generators, raised when a function is requested for a type.
inline constexpr const char* AGGREGATE_NO_ARGUMENT_ERROR = "An aggregate needs the type of its argument column";
inline constexpr const char* SUM_STRING_ERROR = "Aggregate string sum not supported";
inline constexpr const char* SUM_TYPE_ERROR = "Unimplemented type for sum operation!";
// Both the minimum and the maximum refuse a type with this one text.
inline constexpr const char* MIN_MAX_TYPE_ERROR = "Unimplemented type for min operation!";
inline constexpr const char* COUNT_TYPE_ERROR = "Unimplemented type for count operation!";
inline constexpr const char* AVG_STRING_ERROR = "Aggregate string avg not supported";
inline constexpr const char* AVG_TYPE_ERROR = "Unimplemented type for avg operation!";
inline constexpr const char* AVG_DECIMAL_SCALE_ERROR = "Unimplemented DECIMAL with scale > 18 for avg operation!";

// Inconsistent plans handed to the partitioned aggregate operator.
inline constexpr const char* AGGREGATE_OPERATOR_COLUMN_ERROR =
    "Partitioned aggregate: a group or payload column lies outside the operator's columns";
inline constexpr const char* AGGREGATE_OPERATOR_TABLE_ERROR =
    "Partitioned aggregate: the aggregate predicate has no aggregate table";
inline constexpr const char* AGGREGATE_OPERATOR_PAYLOAD_ERROR =
    "Partitioned aggregate: every aggregate value needs one output column";

} // namespace orvane
