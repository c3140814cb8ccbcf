#include "python/pandas_type.hpp"

#include <Python.h>

namespace orvane::python {

uint64 pandasTypeWidth(PandasType type) {
    switch (type) {
    case PandasType::BOOL:
    case PandasType::INT8:
    case PandasType::UINT8:
        return 1;
    case PandasType::INT16:
    case PandasType::UINT16:
        return 2;
    case PandasType::INT32:
    case PandasType::UINT32:
    case PandasType::FLOAT32:
        return 4;
    case PandasType::INT64:
    case PandasType::UINT64:
    case PandasType::FLOAT64:
    case PandasType::DATETIME:
    case PandasType::TIMEDELTA:
        return 8;
    case PandasType::STRING:
    case PandasType::OBJECT:
        return sizeof(PyObject*);
    case PandasType::CATEGORY:
        return 0;
    }
    return 0;
}

bool isTextPandasType(PandasType type) {
    return type == PandasType::STRING || type == PandasType::OBJECT || type == PandasType::CATEGORY;
}

} // namespace orvane::python
