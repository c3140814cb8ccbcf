#pragma once

#include "core/numeric_types.hpp"
#include "core/types.hpp"

namespace orvane {

class Vector;

// Brings a probe key column to the stored key type, so that equal values hash alike. A value
// the stored type cannot hold exactly equals no stored key and becomes NULL, which never
// matches.
void convertJoinKey(Vector& key, const LogicalType& storedType, uint64 count);

} // namespace orvane
