#pragma once

#include "core/numeric_types.hpp"

namespace orvane::python {

// How the pandas scan reads the values of one DataFrame column.
enum class PandasType : uint8 {
    BOOL = 0,
    INT8 = 1,
    INT16 = 2,
    INT32 = 3,
    INT64 = 4,
    UINT8 = 5,
    UINT16 = 6,
    UINT32 = 7,
    UINT64 = 8,
    FLOAT32 = 9,
    FLOAT64 = 10,
    DATETIME = 11,  // 64-bit nanoseconds since the epoch, in UTC
    TIMEDELTA = 12, // 64-bit nanosecond counts
    STRING = 13,
    OBJECT = 14,
    CATEGORY = 15,
};

// Bytes per value in the column's NumPy array: 8 for the datetime view, the Python object
// reference size for the text kinds, 0 for CATEGORY, whose codes have their own width.
uint64 pandasTypeWidth(PandasType type);

// Whether the scan takes the column's values from texts converted while binding.
bool isTextPandasType(PandasType type);

} // namespace orvane::python
