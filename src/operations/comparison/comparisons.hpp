#pragma once

#include "operations/comparison/comparison_operation.hpp"

namespace orvane {

struct EqualsOp;
struct NotEqualsOp;
struct GreaterThanOp;
struct GreaterThanEqualsOp;
struct LessThanOp;
struct LessThanEqualsOp;

namespace VectorOperations {

// Comparison selections: split the rows named by sel (rows 0 .. count - 1 when null) into
// those for which left OP right holds and the rest, writing row numbers in input order into
// the given selections (each with room for count entries); return the true count. A row NULL
// on either side is false. The first form fills only trueSel. The SameType and CrossType
// switches behind each take operands of one storage type, and of different ones.
inline constexpr ComparisonEntry<EqualsOp> equals{};
inline constexpr auto& equalsSameType = ComparisonOperation<EqualsOp>::sameType;
inline constexpr auto& equalsCrossType = ComparisonOperation<EqualsOp>::crossType;
inline constexpr ComparisonEntry<NotEqualsOp> notEquals{};
inline constexpr auto& notEqualsSameType = ComparisonOperation<NotEqualsOp>::sameType;
inline constexpr auto& notEqualsCrossType = ComparisonOperation<NotEqualsOp>::crossType;
inline constexpr ComparisonEntry<GreaterThanOp> greaterThan{};
inline constexpr auto& greaterThanSameType = ComparisonOperation<GreaterThanOp>::sameType;
inline constexpr auto& greaterThanCrossType = ComparisonOperation<GreaterThanOp>::crossType;
inline constexpr ComparisonEntry<GreaterThanEqualsOp> greaterThanEquals{};
inline constexpr auto& greaterThanEqualsSameType = ComparisonOperation<GreaterThanEqualsOp>::sameType;
inline constexpr auto& greaterThanEqualsCrossType = ComparisonOperation<GreaterThanEqualsOp>::crossType;
inline constexpr ComparisonEntry<LessThanOp> lessThan{};
inline constexpr auto& lessThanSameType = ComparisonOperation<LessThanOp>::sameType;
inline constexpr auto& lessThanCrossType = ComparisonOperation<LessThanOp>::crossType;
inline constexpr ComparisonEntry<LessThanEqualsOp> lessThanEquals{};
inline constexpr auto& lessThanEqualsSameType = ComparisonOperation<LessThanEqualsOp>::sameType;
inline constexpr auto& lessThanEqualsCrossType = ComparisonOperation<LessThanEqualsOp>::crossType;

} // namespace VectorOperations

} // namespace orvane
