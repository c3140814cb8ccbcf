#pragma once

#include "core/types.hpp"

namespace orvane {

// The type both operands of a comparison, join, table or arithmetic operation are brought to.
// {UNKNOWN, UNKNOWN} means the two have no common type; the caller raises its own error. The
// operator matters only for DECIMAL operands (multiplication adds the scales); comparisons,
// joins and tables pass Operator::NONE.
LogicalType getCommonType(LogicalType left, LogicalType right, Operator op);
// The DECIMAL branch of getCommonType: always a DECIMAL of width 18, or DOUBLE beside a
// floating operand. A scale the storage cannot hold raises a not-implemented error.
LogicalType getCommonTypeDecimal(LogicalType left, LogicalType right, Operator op);

} // namespace orvane
