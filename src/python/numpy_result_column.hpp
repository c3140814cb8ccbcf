#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/vector.hpp"

namespace orvane::python {

// One result column gathered into a NumPy array of its dtype, with a bool mask (True for NULL)
// made once the column's vectors carry validity.
class NumpyResultColumn {
public:
    // Refuses a type without a NumPy form (HASH, ADDRESS, STRUCT, UNKNOWN).
    explicit NumpyResultColumn(const LogicalType& type);

    // Creates the data array of that length; no values are written.
    void initialize(uint64 length);
    // Resizes the array (and the mask) in place; new elements are zero.
    void resize(uint64 length);
    // Writes count rows of the vector at element offset on; NULL rows are zero (None for
    // text) and set in the mask.
    void append(Vector& vector, uint64 count, uint64 offset);
    // The rows written, as a NumPy array or a pandas masked array when a NULL was written.
    // The column is trimmed to count first.
    pybind11::object finish(uint64 count);

private:
    // Creates the mask, all False, as long as the data array, unless it exists.
    void ensureMask();
    void writeStrings(const VectorData& data, uint64 count, uint64 offset);

    pybind11::array array_;
    data_ptr_t data_ = nullptr;
    LogicalType type_;
    uint64 elementSize_;
    // An array even when default-made, so maskData_ tells whether the mask exists.
    pybind11::array mask_;
    bool* maskData_ = nullptr;
    bool hasNull_ = false;
};

} // namespace orvane::python
