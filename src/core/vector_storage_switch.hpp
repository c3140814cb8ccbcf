#pragma once

#include "core/types.hpp"

namespace orvane {

// Calls fn with a value-initialised object of the C++ type a numeric storage type holds, so
// one template body serves all ten; returns false, calling nothing, for any other type.
template <class F>
bool visitNumericStorage(PhysicalType type, F&& fn) {
    switch (type) {
    case PhysicalType::TINYINT: fn(int8{}); return true;
    case PhysicalType::SMALLINT: fn(int16{}); return true;
    case PhysicalType::INTEGER: fn(int32{}); return true;
    case PhysicalType::BIGINT: fn(int64{}); return true;
    case PhysicalType::UTINYINT: fn(uint8{}); return true;
    case PhysicalType::USMALLINT: fn(uint16{}); return true;
    case PhysicalType::UINTEGER: fn(uint32{}); return true;
    case PhysicalType::UBIGINT: fn(uint64{}); return true;
    case PhysicalType::FLOAT: fn(float{}); return true;
    case PhysicalType::DOUBLE: fn(double{}); return true;
    default: return false;
    }
}

} // namespace orvane
