#pragma once

#include "core/error_handler.hpp"
#include "core/types.hpp"
#include "operations/comparison/comparison_messages.hpp"

namespace orvane {

// Calls fn with a value of the C++ type of a DECIMAL's storage.
template <class F>
void visitDecimalStorage(PhysicalType type, F&& fn) {
    switch (type) {
    case PhysicalType::SMALLINT: fn(int16{}); return;
    case PhysicalType::INTEGER: fn(int32{}); return;
    case PhysicalType::BIGINT: fn(int64{}); return;
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
    }
}

// Calls fn with a value of the C++ type of an integer storage type.
template <class F>
void visitIntegerStorage(PhysicalType type, F&& fn) {
    switch (type) {
    case PhysicalType::TINYINT: fn(int8{}); return;
    case PhysicalType::SMALLINT: fn(int16{}); return;
    case PhysicalType::INTEGER: fn(int32{}); return;
    case PhysicalType::BIGINT: fn(int64{}); return;
    case PhysicalType::UTINYINT: fn(uint8{}); return;
    case PhysicalType::USMALLINT: fn(uint16{}); return;
    case PhysicalType::UINTEGER: fn(uint32{}); return;
    case PhysicalType::UBIGINT: fn(uint64{}); return;
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
    }
}

} // namespace orvane
