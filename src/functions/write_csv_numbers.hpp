#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

class Vector;

// FLOAT and DOUBLE rows of source as the shortest text that reads back to the same value
// ("1e-07", "0.1", "-0", "inf", "nan"), into the STRING vector target; NULL stays NULL. A CSV
// file is data to be read again, so no digit may be lost, unlike in the printed output.
void floatingToShortestText(Vector& source, Vector& target, uint64 count);

} // namespace orvane
