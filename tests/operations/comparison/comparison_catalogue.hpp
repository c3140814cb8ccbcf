#pragma once

#include <string>
#include <vector>

#include "core/types.hpp"
#include "core/value.hpp"

namespace orvane::comparison_test {

// A type the comparisons may meet and the edge values of it that tests compare: the
// extremes of its storage, zero and its signs, values other types share (5, 255, 2^53 ...),
// the floating specials, texts around the inline length.
struct CatalogueType {
    LogicalType type;
    std::vector<Value> edges;
};

// Every type with storage, several DECIMALs, and STRUCT and UNKNOWN (no cells).
const std::vector<CatalogueType>& catalogue();

std::string typeName(const LogicalType& type);

} // namespace orvane::comparison_test
