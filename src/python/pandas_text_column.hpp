#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pybind11/numpy.h>

#include "core/numeric_types.hpp"
#include "core/orva_string.hpp"
#include "core/string_heap.hpp"

namespace orvane::python {

// The values of a text column as engine strings whose bytes the column owns. They are made
// while the interpreter lock is held, so the scan threads never read a Python object, and no
// string can point into an object that Python frees meanwhile.
class PandasTextColumn {
public:
    // From a one-dimensional array of Python objects: a str (or an instance of a subclass)
    // gives its text; None, pandas.NA and a float NaN give NULL; any other object gives its
    // str() form.
    static std::unique_ptr<PandasTextColumn> fromObjects(const pybind11::array& objects);
    // From category codes of 8, 16 or 32 bits: code c gives categories[c]; -1 or a code that
    // names no category gives NULL.
    static std::unique_ptr<PandasTextColumn> fromCategories(const pybind11::array& codes, const std::string& codesType,
                                                            const std::vector<std::string>& categories);

    const OrvaString* values() const { return values_.data(); }
    // One byte per row, 1 for NULL.
    const uint8* nulls() const { return nulls_.data(); }
    uint64 size() const { return values_.size(); }

private:
    void append(const char* data, uint64 length);
    void appendNull();

    std::vector<OrvaString> values_;
    std::vector<uint8> nulls_;
    StringHeap heap_;
};

} // namespace orvane::python
