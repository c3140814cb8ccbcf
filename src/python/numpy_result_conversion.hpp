#pragma once

#include <vector>

#include "core/data_chunk.hpp"
#include "python/numpy_result_column.hpp"

namespace orvane::python {

// Gathers the rows of a predicate column by column into NumPy arrays that start at the
// predicate's row count and grow by doubling.
class NumpyResultConversion {
public:
    NumpyResultConversion(const std::vector<LogicalType>& types, uint64 capacity);

    void append(DataChunk& chunk);
    uint64 columnCount() const { return columns_.size(); }
    // Column i's rows as a NumPy array or pandas masked array.
    pybind11::object finishColumn(uint64 column) { return columns_[column].finish(rowCount_); }

private:
    std::vector<NumpyResultColumn> columns_;
    uint64 rowCount_ = 0;
    uint64 capacity_;
};

} // namespace orvane::python
