#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"

namespace orvane::python {

// One result column gathered into a NumPy array of its dtype, with a bool mask (True for NULL)
// made once the column's vectors carry validity.
class NumpyResultColumn {
public:
    // Refuses a type without a NumPy form (HASH, ADDRESS, STRUCT, UNKNOWN).
    explicit NumpyResultColumn(const LogicalType& type);

    // Creates the data array of that length; no values are written.
    void initialize(uint64 length);
    // Writes into row `row` of a 2-D block of this column's dtype (one row per column) instead
    // of an array of its own; the block's rows are `length` elements long.
    void initializeInBlock(const pybind11::array& block, uint64 row, uint64 length);
    // Moves the first `rows` elements out of the block into an array of its own of `length`.
    void leaveBlock(uint64 length, uint64 rows);
    bool inBlock() const { return inBlock_; }
    bool hasNull() const { return hasNull_; }
    // The NumPy dtype of a column type whose values are stored as they are (integers and
    // floats), so that such columns may share one block; nullptr for every other type.
    static const char* blockDtype(const LogicalType& type);
    // Resizes the array (and the mask) in place; new elements are zero.
    void resize(uint64 length);
    // Writes count rows of the vector at element offset on; NULL rows are zero (None for
    // text) and set in the mask.
    void append(Vector& vector, uint64 count, uint64 offset);
    // The parts of append, for callers that write from several threads: prepareFor (under the
    // interpreter lock, before any write of the view) creates the mask the view needs; write
    // needs no interpreter lock unless the column holds text, and returns whether it wrote a
    // NULL, which the caller records with noteNull.
    void prepareFor(const VectorData& data);
    bool write(const VectorData& data, uint64 count, uint64 offset);
    void noteNull() { hasNull_ = true; }
    // Whether write makes Python objects (text), so that it needs the interpreter lock.
    bool writesObjects() const { return type_.id() == LogicalTypeId::STRING; }
    // The rows written, as a NumPy array or a pandas masked array when a NULL was written.
    // The column is trimmed to count first.
    pybind11::object finish(uint64 count);

private:
    // Creates the mask, all False, as long as the data array, unless it exists.
    void ensureMask();
    void writeStrings(const VectorData& data, uint64 count, uint64 offset);

    // A view of the column's row while it lives in a block.
    pybind11::array array_;
    data_ptr_t data_ = nullptr;
    bool inBlock_ = false;
    LogicalType type_;
    uint64 elementSize_;
    // An array even when default-made, so maskData_ tells whether the mask exists.
    pybind11::array mask_;
    bool* maskData_ = nullptr;
    bool hasNull_ = false;
};

} // namespace orvane::python
