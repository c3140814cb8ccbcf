#include "python/pandas_scan_function.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include <pybind11/pybind11.h>

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/string_vector.hpp"
#include "core/timestamp.hpp"
#include "core/vector.hpp"
#include "core/vector_storage_switch.hpp"
#include "python/dataframe_column_analysis.hpp"
#include "python/load_df_messages.hpp"
#include "python/pandas_scan_data.hpp"
#include "python/pandas_scan_func.hpp"

namespace py = pybind11;

namespace orvane::python {

namespace {

// The atom's first input, an integer of any width (signed ones widened). An address is never a
// float, so any other value is refused.
uint64 dataFrameAddress(const std::vector<Value>& inputValues) {
    if (inputValues.empty()) {
        ErrorHandler::errorNotImplemented(load_df_messages::TERM_VALUE_UNSUPPORTED);
    }
    const Value& value = inputValues[0];
    uint64 address = 0;
    if (!visitIntegerStorage(value.getPhysicalType(), [&](auto element) {
            using T = decltype(element);
            if constexpr (std::is_signed_v<T>) {
                address = static_cast<uint64>(static_cast<int64>(value.getValueUnsafe<T>()));
            } else {
                address = value.getValueUnsafe<T>();
            }
        })) {
        ErrorHandler::errorNotImplemented(load_df_messages::TERM_VALUE_UNSUPPORTED);
    }
    return address;
}

template <class T>
T readAt(const char* base, int64 offset) {
    T value;
    std::memcpy(&value, base + offset, sizeof(T));
    return value;
}

// Values are copied into the vector's own buffer: predicate storage keeps whole chunks by
// reference, so a vector must never point into memory that the DataFrame or the bind data owns.
void scanFixedWidth(const PandasScanColumn& column, Vector& vector, uint64 firstRow, uint64 count) {
    const uint64 width = pandasTypeWidth(column.pandasType);
    const char* first = static_cast<const char*>(column.numpyArray.data()) + static_cast<int64>(firstRow) * column.stride;
    data_ptr_t target = vector.getData();
    if (column.stride == static_cast<int64>(width)) {
        std::memcpy(target, first, count * width);
        return;
    }
    for (uint64 row = 0; row < count; row++) {
        std::memcpy(target + row * width, first + static_cast<int64>(row) * column.stride, width);
    }
}

template <class T>
void markNan(const PandasScanColumn& column, Vector& vector, uint64 firstRow, uint64 count) {
    const auto* base = static_cast<const char*>(column.numpyArray.data());
    for (uint64 row = 0; row < count; row++) {
        if (std::isnan(readAt<T>(base, static_cast<int64>(firstRow + row) * column.stride))) {
            vector.setInvalid(row);
        }
    }
}

void markNaT(const PandasScanColumn& column, Vector& vector, uint64 firstRow, uint64 count) {
    const auto* base = static_cast<const char*>(column.numpyArray.data());
    for (uint64 row = 0; row < count; row++) {
        if (readAt<int64>(base, static_cast<int64>(firstRow + row) * column.stride) ==
            std::numeric_limits<int64>::min()) {
            vector.setInvalid(row);
        }
    }
}

void markMasked(const PandasScanColumn& column, Vector& vector, uint64 firstRow, uint64 count) {
    const auto* base = static_cast<const char*>(column.mask->data());
    for (uint64 row = 0; row < count; row++) {
        if (readAt<uint8>(base, static_cast<int64>(firstRow + row) * column.maskStride) != 0) {
            vector.setInvalid(row);
        }
    }
}

// Nanoseconds since the epoch to microseconds, truncated toward zero; NaT is NULL.
void scanDatetime(const PandasScanColumn& column, Vector& vector, uint64 firstRow, uint64 count) {
    const auto* base = static_cast<const char*>(column.numpyArray.data());
    auto* target = reinterpret_cast<int64*>(vector.getData());
    for (uint64 row = 0; row < count; row++) {
        const auto nanoseconds = readAt<int64>(base, static_cast<int64>(firstRow + row) * column.stride);
        if (nanoseconds == std::numeric_limits<int64>::min()) {
            target[row] = std::numeric_limits<int64>::max();
            vector.setInvalid(row);
        } else {
            target[row] = Timestamp::fromEpochNano(nanoseconds);
        }
    }
}

void scanTexts(const PandasScanColumn& column, Vector& vector, uint64 firstRow, uint64 count) {
    const OrvaString* values = column.texts->values() + firstRow;
    const uint8* nulls = column.texts->nulls() + firstRow;
    auto* target = reinterpret_cast<OrvaString*>(vector.getData());
    for (uint64 row = 0; row < count; row++) {
        if (nulls[row] != 0) {
            target[row] = OrvaString();
            vector.setInvalid(row);
        } else {
            target[row] = values[row].isInlined() ? values[row] : StringVector::addString(vector, values[row]);
        }
    }
}

void scanColumn(const PandasScanColumn& column, Vector& vector, uint64 firstRow, uint64 count) {
    switch (column.pandasType) {
    case PandasType::DATETIME:
        scanDatetime(column, vector, firstRow, count);
        return;
    case PandasType::STRING:
    case PandasType::OBJECT:
    case PandasType::CATEGORY:
        scanTexts(column, vector, firstRow, count);
        return;
    case PandasType::FLOAT32:
        scanFixedWidth(column, vector, firstRow, count);
        markNan<float>(column, vector, firstRow, count);
        break;
    case PandasType::FLOAT64:
        scanFixedWidth(column, vector, firstRow, count);
        markNan<double>(column, vector, firstRow, count);
        break;
    case PandasType::TIMEDELTA:
        scanFixedWidth(column, vector, firstRow, count);
        markNaT(column, vector, firstRow, count);
        break;
    default:
        scanFixedWidth(column, vector, firstRow, count);
        break;
    }
    if (column.mask.has_value()) {
        markMasked(column, vector, firstRow, count);
    }
}

} // namespace

PandasScanData::~PandasScanData() {
    py::gil_scoped_acquire gil;
    columns.clear();
}

std::unique_ptr<FunctionData> pandasScanBind(ClientContext& context, std::vector<Value>& inputValues,
                                             std::vector<LogicalType>&, std::unordered_map<std::string, Value>&,
                                             std::unordered_map<std::string, uint64>&,
                                             std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                             TableFilterSet&) {
    const bool callerHoldsLock = PyGILState_Check() != 0;
    const uint64 address = dataFrameAddress(inputValues);
    py::gil_scoped_acquire gil;
    if (!isRegisteredDataFrame(context, address)) {
        throw std::runtime_error(load_df_messages::notRegistered(address));
    }
    // A caller that keeps the lock while the engine runs would leave the workers unable to
    // take it when they drop the bind data.
    if (callerHoldsLock) {
        throw std::runtime_error(load_df_messages::SCAN_UNDER_INTERPRETER_LOCK);
    }
    const py::handle frame(reinterpret_cast<PyObject*>(address));
    auto data = std::make_unique<PandasScanData>();
    data->dataFrame = address;
    std::vector<std::string> columnNames;
    std::vector<LogicalType> types;
    bindPandasColumns(frame, data->columns, types, columnNames);
    if (names.size() == 1 && names[0] == "*") {
        names = columnNames;
    } else if (names.size() != columnNames.size()) {
        throw std::runtime_error(load_df_messages::outputCountMismatch(columnNames.size(), names.size()));
    }
    for (PandasScanColumn& column : data->columns) {
        if (column.pandasType == PandasType::CATEGORY) {
            column.texts = PandasTextColumn::fromCategories(column.numpyArray, column.codesType, column.categories);
        } else if (isTextPandasType(column.pandasType)) {
            column.texts = PandasTextColumn::fromObjects(column.numpyArray);
        }
    }
    data->rowCount = py::len(frame);
    returnTypes.insert(returnTypes.end(), types.begin(), types.end());
    data->types = std::move(types);
    return data;
}

std::unique_ptr<FunctionOperatorData> pandasScanInit(ClientContext&, FunctionData* bindData) {
    auto& data = static_cast<PandasScanData&>(*bindData);
    auto state = std::make_unique<PandasScanOperatorData>();
    state->chunk.initialize(data.types);
    std::lock_guard<std::mutex> guard(data.lock);
    if (data.nextRow < data.rowCount) {
        state->firstRow = data.nextRow;
        state->endRow = std::min(data.nextRow + PANDAS_SCAN_MORSEL_ROWS, data.rowCount);
        data.nextRow = state->endRow;
    }
    return state;
}

uint64 pandasScanMaxThreads(ClientContext&, FunctionData* bindData) {
    return static_cast<PandasScanData&>(*bindData).rowCount / PANDAS_SCAN_MORSEL_ROWS + 1;
}

void pandasScanFunction(ClientContext&, FunctionData* bindData, FunctionOperatorData* operatorData, DataChunk*,
                        DataChunk* output) {
    auto& data = static_cast<PandasScanData&>(*bindData);
    auto& state = static_cast<PandasScanOperatorData&>(*operatorData);
    if (state.firstRow >= state.endRow) {
        output->count = 0;
        return;
    }
    const uint64 count = std::min(state.endRow - state.firstRow, STANDARD_VECTOR_SIZE);
    for (uint64 i = 0; i < data.columns.size(); i++) {
        scanColumn(data.columns[i], state.chunk.columns[i], state.firstRow, count);
    }
    state.chunk.count = count;
    state.firstRow += count;
    output->reference(state.chunk);
    state.chunk.reset();
}

} // namespace orvane::python
