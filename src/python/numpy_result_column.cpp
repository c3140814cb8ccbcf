#include "python/numpy_result_column.hpp"

#include <cstring>
#include <stdexcept>

#include "core/date.hpp"
#include "core/exception.hpp"
#include "core/numeric_helper.hpp"
#include "core/orva_string.hpp"
#include "core/timestamp.hpp"
#include "core/vector_data.hpp"
#include "core/vector_storage_switch.hpp"
#include "python/python_messages.hpp"
#include "python/python_string.hpp"

namespace orvane::python {

namespace py = pybind11;
namespace msg = python_messages;

namespace {

struct NumpyForm {
    const char* dtype;
    uint64 elementSize;
};

// The dtype and element size of a column type; nullptr dtype when it has none.
NumpyForm numpyForm(LogicalTypeId id) {
    switch (id) {
    case LogicalTypeId::BOOLEAN: return {"bool", 1};
    case LogicalTypeId::TINYINT: return {"int8", 1};
    case LogicalTypeId::SMALLINT: return {"int16", 2};
    case LogicalTypeId::INTEGER: return {"int32", 4};
    case LogicalTypeId::BIGINT: return {"int64", 8};
    case LogicalTypeId::UTINYINT: return {"uint8", 1};
    case LogicalTypeId::USMALLINT: return {"uint16", 2};
    case LogicalTypeId::UINTEGER: return {"uint32", 4};
    case LogicalTypeId::UBIGINT: return {"uint64", 8};
    case LogicalTypeId::FLOAT: return {"float32", 4};
    case LogicalTypeId::DOUBLE:
    case LogicalTypeId::DECIMAL: return {"float64", 8};
    case LogicalTypeId::STRING: return {"object", 8};
    case LogicalTypeId::DATE:
    case LogicalTypeId::TIMESTAMP: return {"datetime64[ns]", 8};
    default: return {nullptr, 0};
    }
}

// Writes count rows into out: converted values at valid rows, TARGET() at NULL rows, whose
// stored bytes are never read (they may hold anything, such as an out-of-range day count).
template <class SOURCE, class TARGET, class CONVERT>
void writeValues(const VectorData& data, uint64 count, TARGET* out, CONVERT convert) {
    const SOURCE* values = reinterpret_cast<const SOURCE*>(data.data);
    for (uint64 i = 0; i < count; i++) {
        const uint64 index = data.sel == nullptr ? i : data.sel->getIndex(i);
        if (data.validity != nullptr && !data.validity->rowIsValid(index)) {
            out[i] = TARGET();
            continue;
        }
        out[i] = convert(values[index]);
    }
}

template <class T>
void copyValues(const VectorData& data, uint64 count, data_ptr_t out) {
    const bool contiguous = data.sel == nullptr || data.sel->isIdentity();
    const bool allValid = data.validity == nullptr || !data.validity->hasWords();
    if (contiguous && allValid) {
        std::memcpy(out, data.data, count * sizeof(T));
        return;
    }
    writeValues<T>(data, count, reinterpret_cast<T*>(out), [](T value) { return value; });
}

template <class SOURCE>
void writeDecimals(const VectorData& data, uint64 count, data_ptr_t out, double divisor) {
    writeValues<SOURCE>(data, count, reinterpret_cast<double*>(out),
                        [divisor](SOURCE value) { return static_cast<double>(value) / divisor; });
}

} // namespace

NumpyResultColumn::NumpyResultColumn(const LogicalType& type) : type_(type) {
    const NumpyForm form = numpyForm(type.id());
    if (form.dtype == nullptr) {
        throw std::runtime_error(msg::noNumpyForm(type.toString()));
    }
    elementSize_ = form.elementSize;
}

void NumpyResultColumn::initialize(uint64 length) {
    const NumpyForm form = numpyForm(type_.id());
    if (form.dtype == nullptr) {
        throw std::runtime_error(msg::unsupportedType(type_.toString()));
    }
    // Object arrays start out holding None, which every write releases before replacing.
    array_ = py::array(py::dtype(form.dtype), std::vector<py::ssize_t>{static_cast<py::ssize_t>(length)});
    data_ = static_cast<data_ptr_t>(array_.mutable_data());
}

const char* NumpyResultColumn::blockDtype(const LogicalType& type) {
    switch (type.id()) {
    case LogicalTypeId::TINYINT:
    case LogicalTypeId::SMALLINT:
    case LogicalTypeId::INTEGER:
    case LogicalTypeId::BIGINT:
    case LogicalTypeId::UTINYINT:
    case LogicalTypeId::USMALLINT:
    case LogicalTypeId::UINTEGER:
    case LogicalTypeId::UBIGINT:
    case LogicalTypeId::FLOAT:
    case LogicalTypeId::DOUBLE: return numpyForm(type.id()).dtype;
    default: return nullptr;
    }
}

void NumpyResultColumn::initializeInBlock(const py::array& block, uint64 row, uint64 length) {
    const auto* base = static_cast<const char*>(block.data());
    data_ = reinterpret_cast<data_ptr_t>(const_cast<char*>(base)) + row * length * elementSize_;
    array_ = py::array(block.dtype(), std::vector<py::ssize_t>{static_cast<py::ssize_t>(length)},
                       std::vector<py::ssize_t>{static_cast<py::ssize_t>(elementSize_)}, data_, block);
    inBlock_ = true;
}

void NumpyResultColumn::leaveBlock(uint64 length, uint64 rows) {
    const data_ptr_t old = data_;
    const py::array keep = array_;
    initialize(length);
    std::memcpy(data_, old, rows * elementSize_);
    inBlock_ = false;
    if (maskData_ != nullptr) {
        mask_.resize(std::vector<py::ssize_t>{static_cast<py::ssize_t>(length)}, false);
        maskData_ = static_cast<bool*>(mask_.mutable_data());
    }
}

void NumpyResultColumn::resize(uint64 length) {
    const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(length)};
    array_.resize(shape, false);
    data_ = static_cast<data_ptr_t>(array_.mutable_data());
    if (maskData_ != nullptr) {
        mask_.resize(shape, false);
        maskData_ = static_cast<bool*>(mask_.mutable_data());
    }
}

void NumpyResultColumn::ensureMask() {
    if (maskData_ != nullptr) {
        return;
    }
    const py::ssize_t length = array_.shape(0);
    mask_ = py::array(py::dtype("bool"), std::vector<py::ssize_t>{length});
    maskData_ = static_cast<bool*>(mask_.mutable_data());
    std::memset(maskData_, 0, static_cast<size_t>(length));
}

void NumpyResultColumn::append(Vector& vector, uint64 count, uint64 offset) {
    VectorData data;
    vector.orrify(count, data);
    prepareFor(data);
    hasNull_ = write(data, count, offset) || hasNull_;
}

void NumpyResultColumn::prepareFor(const VectorData& data) {
    if (data.validity != nullptr && data.validity->hasWords()) {
        ensureMask();
    }
}

bool NumpyResultColumn::write(const VectorData& data, uint64 count, uint64 offset) {
    data_ptr_t out = data_ + offset * elementSize_;
    switch (type_.id()) {
    case LogicalTypeId::BOOLEAN:
        writeValues<uint8>(data, count, reinterpret_cast<bool*>(out), [](uint8 value) { return value != 0; });
        break;
    case LogicalTypeId::TINYINT:
    case LogicalTypeId::UTINYINT: copyValues<uint8>(data, count, out); break;
    case LogicalTypeId::SMALLINT:
    case LogicalTypeId::USMALLINT: copyValues<uint16>(data, count, out); break;
    case LogicalTypeId::INTEGER:
    case LogicalTypeId::UINTEGER: copyValues<uint32>(data, count, out); break;
    case LogicalTypeId::BIGINT:
    case LogicalTypeId::UBIGINT: copyValues<uint64>(data, count, out); break;
    case LogicalTypeId::FLOAT: copyValues<float>(data, count, out); break;
    case LogicalTypeId::DOUBLE: copyValues<double>(data, count, out); break;
    case LogicalTypeId::DECIMAL: {
        // Scales stay within 0..18, the digits of the widest storage.
        const double divisor = NumericHelper::DOUBLE_POWERS_OF_TEN[type_.decimalScale()];
        if (!visitDecimalStorage(type_.getPhysicalType(), [&](auto stored) {
                writeDecimals<decltype(stored)>(data, count, out, divisor);
            })) {
            throw NotImplementedException(msg::DECIMAL_STORAGE_UNSUPPORTED);
        }
        break;
    }
    case LogicalTypeId::DATE:
        // Days beyond what datetime64[ns] holds raise the engine's range error.
        writeValues<int32>(data, count, reinterpret_cast<int64*>(out),
                           [](int32 days) { return Date::epochNanoseconds(days); });
        break;
    case LogicalTypeId::TIMESTAMP:
        writeValues<int64>(data, count, reinterpret_cast<int64*>(out),
                           [](int64 micros) { return Timestamp::getEpochNanoSeconds(micros); });
        break;
    case LogicalTypeId::STRING: writeStrings(data, count, offset); break;
    default: throw std::runtime_error(msg::unsupportedType(type_.toString()));
    }
    if (data.validity == nullptr || !data.validity->hasWords()) {
        return false;
    }
    bool sawNull = false;
    for (uint64 i = 0; i < count; i++) {
        const uint64 index = data.sel == nullptr ? i : data.sel->getIndex(i);
        if (!data.validity->rowIsValid(index)) {
            maskData_[offset + i] = true;
            sawNull = true;
        }
    }
    return sawNull;
}

void NumpyResultColumn::writeStrings(const VectorData& data, uint64 count, uint64 offset) {
    PyObject** out = reinterpret_cast<PyObject**>(data_) + offset;
    const OrvaString* values = reinterpret_cast<const OrvaString*>(data.data);
    for (uint64 i = 0; i < count; i++) {
        const uint64 index = data.sel == nullptr ? i : data.sel->getIndex(i);
        PyObject* item;
        if (data.validity != nullptr && !data.validity->rowIsValid(index)) {
            item = Py_NewRef(Py_None);
        } else {
            item = makePythonString(values[index].getData(), values[index].getSize());
            if (item == nullptr) {
                throw py::error_already_set();
            }
        }
        // The slot holds None or 0 from creation or resizing; the array owns that reference.
        Py_XDECREF(out[i]);
        out[i] = item;
    }
}

py::object NumpyResultColumn::finish(uint64 count) {
    if (inBlock_) {
        // A view of the written part of the block's row; the mask is never longer than count.
        array_ = py::array(array_.dtype(), std::vector<py::ssize_t>{static_cast<py::ssize_t>(count)},
                           std::vector<py::ssize_t>{static_cast<py::ssize_t>(elementSize_)}, data_, array_);
        if (maskData_ != nullptr) {
            mask_.resize(std::vector<py::ssize_t>{static_cast<py::ssize_t>(count)}, false);
        }
    } else {
        resize(count);
    }
    if (!hasNull_) {
        return std::move(array_);
    }
    py::module_ pandas = py::module_::import("pandas");
    py::module_ numpy = py::module_::import("numpy");
    py::object arrays = pandas.attr("arrays");
    switch (type_.id()) {
    case LogicalTypeId::FLOAT:
    case LogicalTypeId::DOUBLE:
    case LogicalTypeId::DECIMAL: return arrays.attr("FloatingArray")(array_, mask_);
    case LogicalTypeId::BOOLEAN: return arrays.attr("BooleanArray")(array_, mask_);
    case LogicalTypeId::DATE:
    case LogicalTypeId::TIMESTAMP:
        return numpy.attr("where")(mask_, numpy.attr("datetime64")("NaT"), array_);
    case LogicalTypeId::STRING: return numpy.attr("where")(mask_, py::none(), array_);
    default: return arrays.attr("IntegerArray")(array_, mask_);
    }
}

} // namespace orvane::python
