#pragma once

#include <memory>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/types.hpp"
#include "parser/atom.hpp"

namespace orvane {

// The rows of a fact with range terms (lo..hi), every combination once, the first range
// varying fastest: p(1..3, 7, 10..11) gives (1,7,10), (2,7,10), (3,7,10), (1,7,11), ...
// Ranges are generated as circular sequences and constants as constant vectors, 1024 rows
// per chunk; a last chunk of fewer rows is flat with room for 1024. Columns come out in
// `types`: a range column that other facts widened beyond BIGINT is converted. No chunk for
// an empty range.
std::vector<std::unique_ptr<DataChunk>> getChunksFromRange(Atom& fact, const std::vector<LogicalType>& types);

} // namespace orvane
