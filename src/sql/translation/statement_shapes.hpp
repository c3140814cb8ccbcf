#pragma once

#include "core/numeric_types.hpp"
#include "sql/tree/sql_statement.hpp"

namespace orvane::sql {

// Small questions the translation steps ask of a statement tree.

// A column reference: neither a constant nor a parenthesized sub-expression.
bool isColumnReference(const ValuePrimary& primary);
// The SELECT item at the position is COUNT(*).
bool isCountStar(const SQLStatement& statement, uint64 position);

} // namespace orvane::sql
