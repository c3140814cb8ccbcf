#include "python/dataframe_column_analysis.hpp"

#include <cctype>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "python/load_df_messages.hpp"

namespace py = pybind11;

namespace orvane::python {

namespace {

struct DtypeEntry {
    const char* name;
    LogicalTypeId type;
    PandasType pandasType;
};

// NumPy names, the nullable pandas names (with the "Uint" spelling beside "UInt").
constexpr DtypeEntry DTYPES[] = {
    {"bool", LogicalTypeId::BOOLEAN, PandasType::BOOL},
    {"boolean", LogicalTypeId::BOOLEAN, PandasType::BOOL},
    {"int8", LogicalTypeId::TINYINT, PandasType::INT8},
    {"Int8", LogicalTypeId::TINYINT, PandasType::INT8},
    {"int16", LogicalTypeId::SMALLINT, PandasType::INT16},
    {"Int16", LogicalTypeId::SMALLINT, PandasType::INT16},
    {"int32", LogicalTypeId::INTEGER, PandasType::INT32},
    {"Int32", LogicalTypeId::INTEGER, PandasType::INT32},
    {"int64", LogicalTypeId::BIGINT, PandasType::INT64},
    {"Int64", LogicalTypeId::BIGINT, PandasType::INT64},
    {"uint8", LogicalTypeId::UTINYINT, PandasType::UINT8},
    {"Uint8", LogicalTypeId::UTINYINT, PandasType::UINT8},
    {"UInt8", LogicalTypeId::UTINYINT, PandasType::UINT8},
    {"uint16", LogicalTypeId::USMALLINT, PandasType::UINT16},
    {"Uint16", LogicalTypeId::USMALLINT, PandasType::UINT16},
    {"UInt16", LogicalTypeId::USMALLINT, PandasType::UINT16},
    {"uint32", LogicalTypeId::UINTEGER, PandasType::UINT32},
    {"Uint32", LogicalTypeId::UINTEGER, PandasType::UINT32},
    {"UInt32", LogicalTypeId::UINTEGER, PandasType::UINT32},
    {"uint64", LogicalTypeId::UBIGINT, PandasType::UINT64},
    {"Uint64", LogicalTypeId::UBIGINT, PandasType::UINT64},
    {"UInt64", LogicalTypeId::UBIGINT, PandasType::UINT64},
    {"float32", LogicalTypeId::FLOAT, PandasType::FLOAT32},
    {"Float32", LogicalTypeId::FLOAT, PandasType::FLOAT32},
    {"float64", LogicalTypeId::DOUBLE, PandasType::FLOAT64},
    {"Float64", LogicalTypeId::DOUBLE, PandasType::FLOAT64},
    {"timedelta64[ns]", LogicalTypeId::BIGINT, PandasType::TIMEDELTA},
    {"string", LogicalTypeId::STRING, PandasType::STRING},
    {"object", LogicalTypeId::STRING, PandasType::OBJECT},
};

// The pandas extension dtypes whose values sit in a data array beside a missing-value mask.
const std::unordered_set<std::string> MASKED_DTYPES = {"Int8",   "Int16",   "Int32",   "Int64",
                                                       "UInt8",  "UInt16",  "UInt32",  "UInt64",
                                                       "Float32", "Float64", "boolean"};

// The NumPy name of the values a masked dtype holds, for converting through pandas' public API.
std::string numpyNameOfMasked(const std::string& dtype) {
    if (dtype == "boolean") {
        return "bool";
    }
    std::string name = dtype;
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

py::array asArray(const py::object& object) {
    if (py::isinstance<py::array>(object)) {
        return py::reinterpret_borrow<py::array>(object);
    }
    py::array converted = py::array::ensure(object);
    if (!converted) {
        throw std::runtime_error(load_df_messages::noNumpyArray(py::str(py::type::of(object))));
    }
    return converted;
}

// Whether the masked array exposes the NumPy data and mask the scan reads without copying.
bool hasNumpyParts(const py::object& maskedArray, py::ssize_t rows) {
    if (!py::hasattr(maskedArray, "_data") || !py::hasattr(maskedArray, "_mask")) {
        return false;
    }
    const py::object data = maskedArray.attr("_data");
    const py::object mask = maskedArray.attr("_mask");
    if (!py::isinstance<py::array>(data) || !py::isinstance<py::array>(mask)) {
        return false;
    }
    const auto dataArray = py::reinterpret_borrow<py::array>(data);
    const auto maskArray = py::reinterpret_borrow<py::array>(mask);
    return dataArray.ndim() == 1 && maskArray.ndim() == 1 && dataArray.shape(0) == rows &&
           maskArray.shape(0) == rows && maskArray.itemsize() == 1;
}

void bindMasked(const py::object& series, const std::string& dtype, PandasScanColumn& column) {
    const py::object maskedArray = series.attr("array");
    const py::ssize_t rows = py::len(series);
    if (hasNumpyParts(maskedArray, rows)) {
        column.numpyArray = asArray(maskedArray.attr("_data"));
        column.mask = asArray(maskedArray.attr("_mask"));
    } else {
        column.numpyArray =
            asArray(maskedArray.attr("to_numpy")(py::arg("dtype") = numpyNameOfMasked(dtype), py::arg("na_value") = 0));
        column.mask = asArray(series.attr("isna")().attr("to_numpy")());
    }
    column.maskStride = column.mask->strides(0);
}

bool isDatetime(const std::string& dtype) { return dtype.rfind("datetime64[ns", 0) == 0 || dtype == "<M8[ns]"; }

// The label strings made distinct: a repeated one gets "_<n>" with the smallest n, counting on
// from its previous repeat, that no earlier column uses.
std::vector<std::string> distinctNames(const py::object& labels) {
    std::vector<std::string> names;
    std::unordered_set<std::string> used;
    std::unordered_map<std::string, uint64> repeats;
    for (const py::handle label : labels) {
        const std::string text = py::str(label);
        std::string name = text;
        if (used.count(name) != 0) {
            uint64& repeat = repeats[text];
            do {
                repeat++;
                name = text + "_" + std::to_string(repeat);
            } while (used.count(name) != 0);
        }
        used.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

void checkLayout(const std::string& name, const PandasScanColumn& column, py::ssize_t rows) {
    const py::array& array = column.numpyArray;
    if (array.ndim() != 1 || array.shape(0) != rows) {
        throw std::runtime_error(load_df_messages::unexpectedArray(name, "not one value per row"));
    }
    const uint64 width = pandasTypeWidth(column.pandasType);
    if (width != 0 && static_cast<uint64>(array.itemsize()) != width) {
        throw std::runtime_error(load_df_messages::unexpectedArray(name, "item size " + std::to_string(array.itemsize())));
    }
    if (column.pandasType == PandasType::STRING || column.pandasType == PandasType::OBJECT) {
        if (array.dtype().kind() != 'O') {
            throw std::runtime_error(load_df_messages::unexpectedArray(name, "values are not Python objects"));
        }
    }
}

} // namespace

void pandasDtypeToLogicalType(const std::string& dtypeName, LogicalType& type, PandasType& pandasType) {
    for (const DtypeEntry& entry : DTYPES) {
        if (dtypeName == entry.name) {
            type = LogicalType(entry.type);
            pandasType = entry.pandasType;
            return;
        }
    }
    throw std::runtime_error(load_df_messages::unsupportedDtype(dtypeName));
}

void bindPandasColumns(py::handle dataFrame, std::vector<PandasScanColumn>& columns, std::vector<LogicalType>& types,
                       std::vector<std::string>& names) {
    const py::object frame = py::reinterpret_borrow<py::object>(dataFrame);
    const py::object labels = frame.attr("columns");
    const py::object dtypes = frame.attr("dtypes");
    const py::ssize_t columnCount = py::len(labels);
    if (columnCount == 0 || py::len(dtypes) != static_cast<size_t>(columnCount)) {
        throw std::runtime_error(load_df_messages::NO_COLUMNS);
    }
    std::vector<std::string> columnNames = distinctNames(labels);
    const py::ssize_t rows = py::len(frame);
    // Columns are taken by position, so repeated labels each name their own column.
    const py::object byPosition = frame.attr("iloc");
    for (py::ssize_t i = 0; i < columnCount; i++) {
        PandasScanColumn column;
        LogicalType type;
        const py::object series = byPosition[py::make_tuple(py::slice(py::none(), py::none(), py::none()), i)];
        const std::string dtype = py::str(series.attr("dtype"));
        if (MASKED_DTYPES.count(dtype) != 0) {
            pandasDtypeToLogicalType(dtype, type, column.pandasType);
            bindMasked(series, dtype, column);
        } else if (isDatetime(dtype)) {
            // Zone-aware values come out in UTC.
            const py::object values = series.attr("to_numpy")(py::arg("dtype") = "datetime64[ns]");
            column.numpyArray = asArray(values.attr("view")("int64"));
            type = LogicalType(LogicalTypeId::TIMESTAMP);
            column.pandasType = PandasType::DATETIME;
        } else if (dtype == "category") {
            const py::object accessor = series.attr("cat");
            const py::object categories = accessor.attr("categories");
            if (std::string(py::str(categories.attr("dtype"))) == "object") {
                column.pandasType = PandasType::CATEGORY;
                for (const py::handle category : categories.attr("tolist")()) {
                    column.categories.emplace_back(py::str(category));
                }
                type = LogicalType(LogicalTypeId::STRING);
                column.numpyArray = asArray(accessor.attr("codes").attr("to_numpy")());
                column.codesType = py::str(column.numpyArray.dtype());
            } else {
                column.numpyArray = asArray(series.attr("to_numpy")());
                pandasDtypeToLogicalType(py::str(column.numpyArray.dtype()), type, column.pandasType);
            }
        } else {
            column.numpyArray = asArray(series.attr("to_numpy")());
            pandasDtypeToLogicalType(dtype, type, column.pandasType);
        }
        checkLayout(columnNames[static_cast<size_t>(i)], column, rows);
        column.stride = column.numpyArray.strides(0);
        types.push_back(type);
        columns.push_back(std::move(column));
    }
    names.insert(names.end(), columnNames.begin(), columnNames.end());
}

} // namespace orvane::python
