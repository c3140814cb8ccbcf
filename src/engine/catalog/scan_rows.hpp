#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// Which rows of a distinct predicate a scan reads. While a predicate is iterated recursively
// its rows are split into the delta (the rows new in the last iteration) and the full table;
// a semi-naive rule reads one atom's delta and the full table of the others. Outside
// recursion both read the whole table, and a bag predicate is always read whole.
// FULL_THEN_DELTA reads the full table on the first run and the delta on every later run:
// it fills a structure that each iteration extends by the rows its predicate gained.
enum class ScanRows : uint8 { FULL = 0, DELTA = 1, FULL_THEN_DELTA = 2 };

} // namespace orvane
