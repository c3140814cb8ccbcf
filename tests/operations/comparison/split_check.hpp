#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/types.hpp"
#include "core/vector.hpp"

namespace orvane::comparison_test {

// Runs a selection over the rows named by rows (all rows 0 .. count - 1 when null) and checks
// the true count, the false count and both output selections against holds(row), in each
// way a caller may ask: both outputs, the false output sharing the input selection's
// entries, and the form with only a true output; with allOutputs also only a false output
// and no output at all. Returns "" or a description of the first difference.
std::string checkSplit(Binop op, Vector& left, Vector& right, const std::vector<sel_t>* rows, uint64 count,
                       const std::function<bool(uint64 row)>& holds, bool allOutputs = false);

} // namespace orvane::comparison_test
