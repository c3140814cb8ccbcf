#include "python/numpy_result_conversion.hpp"

namespace orvane::python {

NumpyResultConversion::NumpyResultConversion(const std::vector<LogicalType>& types, uint64 capacity)
    : capacity_(capacity) {
    columns_.reserve(types.size());
    for (const LogicalType& type : types) {
        columns_.emplace_back(type);
    }
    for (NumpyResultColumn& column : columns_) {
        column.initialize(capacity_);
    }
}

void NumpyResultConversion::append(DataChunk& chunk) {
    if (capacity_ < rowCount_ + chunk.count) {
        // Rows may have been added since the capacity was taken from the row count.
        while (capacity_ < rowCount_ + chunk.count) {
            capacity_ = capacity_ == 0 ? STANDARD_VECTOR_SIZE : capacity_ * 2;
        }
        for (NumpyResultColumn& column : columns_) {
            column.resize(capacity_);
        }
    }
    for (uint64 i = 0; i < columns_.size(); i++) {
        columns_[i].append(chunk.columns[i], chunk.count, rowCount_);
    }
    rowCount_ += chunk.count;
}

} // namespace orvane::python
