#pragma once

#include <vector>

#include <pybind11/pybind11.h>

#include "core/data_chunk.hpp"
#include "core/types.hpp"

namespace orvane::python {

// Appends one tuple per row of the chunk to the list, holding Python values of the first
// arity columns: None for NULL, bool, int or float for numbers, str for every other type.
void appendChunkTuples(uint32 arity, pybind11::list& list, DataChunk& chunk, const std::vector<LogicalType>& types);

} // namespace orvane::python
