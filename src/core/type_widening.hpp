#pragma once

#include <vector>

#include "core/types.hpp"

namespace orvane {

// A signed type holding every value of an unsigned storage type; other types unchanged.
LogicalType getSignedBumpedType(LogicalType type);
// The widest type of the same family, by id: integers to BIGINT, floating types to DOUBLE.
LogicalType getGeneralBumpedType(LogicalType type);
// The same by storage, element by element: every integer storage (also BOOLEAN, DATE,
// TIMESTAMP, DECIMAL) to BIGINT, floating to DOUBLE, STRING kept, anything else UNKNOWN.
std::vector<LogicalType> getGeneralBumpedType(const std::vector<LogicalType>& types);
// The next wider storage type of the same family.
PhysicalType getBumpedPhysicalType(PhysicalType type);
// The next wider logical type of the same family.
LogicalType getBumpedLogicalType(LogicalType type);

} // namespace orvane
