#pragma once

#include "core/types.hpp"
#include "core/value.hpp"

namespace orvane::comparison_test {

// The test's own model of what a comparison means, built without the engine's conversions:
// every number is taken as the exact rational it stands for (a stored DECIMAL integer over
// 10^scale, a FLOAT or DOUBLE as significand times a power of two) and compared in
// arbitrary precision; texts compare as unsigned bytes.
enum class ReferenceOrder { LESS, EQUAL, GREATER, UNORDERED };

// Orders two valid cells (Values of their vectors' storage types).
ReferenceOrder referenceOrder(const Value& left, const LogicalType& leftType, const Value& right,
                              const LogicalType& rightType);

// Whether the comparison code holds for two cells that stand in that order.
bool referenceHolds(Binop op, ReferenceOrder order);

// The type pairs the comparisons accept: one storage type (a DECIMAL of another scale only
// beside a number), numbers with numbers and DECIMALs, a DECIMAL left with a text, a text
// with a DATE either way, a DATE with a TIMESTAMP either way.
bool referenceAccepts(const LogicalType& left, const LogicalType& right);

} // namespace orvane::comparison_test
