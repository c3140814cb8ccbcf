#include "python/pandas_text_column.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "python/load_df_messages.hpp"

namespace py = pybind11;

namespace orvane::python {

namespace {

// The text of a str object (a subclass included) as UTF-8; raises the Python error for a
// string that has no UTF-8 form, such as one holding a lone surrogate.
std::string_view utf8Of(PyObject* text) {
    Py_ssize_t length = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text, &length);
    if (data == nullptr) {
        throw py::error_already_set();
    }
    return {data, static_cast<size_t>(length)};
}

bool isMissing(PyObject* object, PyObject* pandasNA) {
    if (object == Py_None || object == pandasNA) {
        return true;
    }
    return PyFloat_Check(object) && std::isnan(PyFloat_AS_DOUBLE(object));
}

template <class Code, class AppendCode>
void forEachCode(const py::array& codes, AppendCode&& appendCode) {
    const auto* base = static_cast<const char*>(codes.data());
    const int64 stride = codes.strides(0);
    for (py::ssize_t row = 0; row < codes.shape(0); row++) {
        Code code;
        std::memcpy(&code, base + row * stride, sizeof(Code));
        appendCode(static_cast<int64>(code));
    }
}

} // namespace

void PandasTextColumn::append(const char* data, uint64 length) {
    if (length > std::numeric_limits<uint32>::max()) {
        throw std::runtime_error(load_df_messages::textTooLong(length));
    }
    OrvaString value(data, static_cast<uint32>(length));
    if (!value.isInlined()) {
        value = heap_.addBlob(data, length);
    }
    values_.push_back(value);
    nulls_.push_back(0);
}

void PandasTextColumn::appendNull() {
    values_.emplace_back();
    nulls_.push_back(1);
}

std::unique_ptr<PandasTextColumn> PandasTextColumn::fromObjects(const py::array& objects) {
    auto column = std::make_unique<PandasTextColumn>();
    const py::object pandasNA = py::module_::import("pandas").attr("NA");
    const auto* base = static_cast<const char*>(objects.data());
    const int64 stride = objects.strides(0);
    const py::ssize_t rows = objects.shape(0);
    column->values_.reserve(static_cast<size_t>(rows));
    column->nulls_.reserve(static_cast<size_t>(rows));
    for (py::ssize_t row = 0; row < rows; row++) {
        PyObject* object = nullptr;
        std::memcpy(&object, base + row * stride, sizeof(object));
        if (object == nullptr || isMissing(object, pandasNA.ptr())) {
            column->appendNull();
        } else if (PyUnicode_Check(object)) {
            const std::string_view text = utf8Of(object);
            column->append(text.data(), text.size());
        } else {
            const py::str converted{py::handle(object)};
            const std::string_view text = utf8Of(converted.ptr());
            column->append(text.data(), text.size());
        }
    }
    return column;
}

std::unique_ptr<PandasTextColumn> PandasTextColumn::fromCategories(const py::array& codes, const std::string& codesType,
                                                                   const std::vector<std::string>& categories) {
    auto column = std::make_unique<PandasTextColumn>();
    const auto appendCode = [&](int64 code) {
        if (code < 0 || static_cast<uint64>(code) >= categories.size()) {
            column->appendNull();
        } else {
            const std::string& text = categories[static_cast<size_t>(code)];
            column->append(text.data(), text.size());
        }
    };
    if (codesType == "int8") {
        forEachCode<int8>(codes, appendCode);
    } else if (codesType == "int16") {
        forEachCode<int16>(codes, appendCode);
    } else if (codesType == "int32") {
        forEachCode<int32>(codes, appendCode);
    } else {
        throw std::runtime_error(load_df_messages::unsupportedCodes(codesType));
    }
    return column;
}

} // namespace orvane::python
