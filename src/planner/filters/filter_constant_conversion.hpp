#pragma once

#include "core/types.hpp"
#include "core/value.hpp"

namespace orvane {

// The constant of a pushed-down comparison as a value of the column's storage (a DATE as its
// day number, a DECIMAL as its scaled integer). Succeeds only when the column type holds the
// constant exactly, so that a filter over the converted value keeps exactly the rows the
// comparison would keep; otherwise the filter must pass everything. Never raises.
bool convertFilterConstant(const Value& constant, const LogicalType& columnType, Value& result);

} // namespace orvane
