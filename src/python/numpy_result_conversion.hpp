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
    // Appends the chunks in order, the columns without text written by up to `threads`
    // threads at once. Called under the interpreter lock, which the copying threads release.
    void appendChunks(const std::vector<DataChunk*>& chunks, uint64 threads);
    uint64 columnCount() const { return columns_.size(); }
    // Column i's rows as a NumPy array or pandas masked array.
    pybind11::object finishColumn(uint64 column) { return columns_[column].finish(rowCount_); }
    // When every column is of one integer or float type, holds no NULL and the rows never
    // outgrew the first capacity: the rows as one 2-D array of shape (rows, columns) that a
    // DataFrame takes without copying. None otherwise.
    pybind11::object finishBlock();

private:
    // Grows the columns so that `rows` rows fit.
    void reserve(uint64 rows);

    // One 2-D array (columns x capacity) holding every column, or null.
    pybind11::object block_;
    std::vector<NumpyResultColumn> columns_;
    uint64 rowCount_ = 0;
    uint64 capacity_;
};

} // namespace orvane::python
