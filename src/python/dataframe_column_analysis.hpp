#pragma once

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/types.hpp"
#include "python/pandas_scan_column.hpp"
#include "python/pandas_type.hpp"

namespace orvane::python {

// Appends one entry per DataFrame column, in column order, to columns, types and names. Names
// are the labels' str() forms made distinct with "_<n>" suffixes; the DataFrame itself is not
// changed. Runs with the interpreter lock held; raises std::runtime_error for a frame without
// columns or a dtype the engine cannot read, and the Python error of a failed Python call.
void bindPandasColumns(pybind11::handle dataFrame, std::vector<PandasScanColumn>& columns,
                       std::vector<LogicalType>& types, std::vector<std::string>& names);

// The engine type and scan kind of a dtype name; DATETIME and CATEGORY are not produced here.
void pandasDtypeToLogicalType(const std::string& dtypeName, LogicalType& type, PandasType& pandasType);

} // namespace orvane::python
