#pragma once

#include "core/types.hpp"

namespace orvane {

// The types of the vectors that carry row addresses and row hashes between the row tables.
inline LogicalType addressType() { return LogicalType(LogicalTypeId::ADDRESS); }
inline LogicalType hashType() { return LogicalType(LogicalTypeId::HASH); }

} // namespace orvane
