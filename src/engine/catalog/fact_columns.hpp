#pragma once

#include <limits>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/value.hpp"
#include "parser/atom.hpp"
#include "parser/predicate.hpp"
#include "parser/term.hpp"

namespace orvane {

// How the terms of facts meet the column types of their predicate's table.

// The most rows the ranges of one fact may give.
inline constexpr uint64 MAX_RANGE_FACT_ROWS = std::numeric_limits<int32>::max();

// The term's own logical type when set, else the one of its storage type (BIGINT for a range).
LogicalType factTermType(const Term& term);
// The column type once the term is stored in it: unchanged for NULL, the term's own type when
// set, the common type when the storage types differ. A value the column cannot hold (a text
// beside a number, a number beside a date) is refused with an error naming the column.
LogicalType widenFactColumn(const LogicalType& column, const Term& term, const Predicate& predicate, uint64 index);
// The term's value converted to the column's full type (a DECIMAL column scales it).
Value factCellValue(const Term& term, const LogicalType& column, const Predicate& predicate, uint64 index);
// The rows the fact's ranges give: the product of their lengths, 0 when a range is empty. A
// product past MAX_RANGE_FACT_ROWS is reported as some number above it.
uint64 rangeFactRows(const Atom& fact);

} // namespace orvane
