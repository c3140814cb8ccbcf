#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>

#include "core/numeric_types.hpp"
#include "python/pandas_text_column.hpp"
#include "python/pandas_type.hpp"

namespace orvane::python {

// What the pandas scan needs of one DataFrame column. Holds references to Python objects,
// so only code holding the interpreter lock creates, moves between owners or destroys it.
struct PandasScanColumn {
    PandasType pandasType = PandasType::BOOL;
    // The values read by row: a masked column's data, a categorical's codes, a datetime's
    // int64 view, the objects of a text column.
    pybind11::array numpyArray;
    // Bytes between rows of numpyArray (negative for a reversed view).
    int64 stride = 0;
    // For the masked kinds: true marks a missing row; read with its own stride.
    std::optional<pybind11::array> mask;
    int64 maskStride = 0;
    // CATEGORY: the dtype name of the codes and the text of each category.
    std::string codesType;
    std::vector<std::string> categories;
    // Text kinds: the converted values, filled by the scan's bind.
    std::unique_ptr<PandasTextColumn> texts;
};

} // namespace orvane::python
