#pragma once

#include "core/numeric_types.hpp"
#include "operations/cast/cast_parameters.hpp"

namespace orvane {

class Vector;

// One switch per source storage S: each picks the operator for the result's type, converts
// the rows and returns whether every row converted. A target without a conversion is refused
// with a not-implemented error before any row is touched. Each source family's file
// instantiates them for its own storage types.

// An integer or floating source (BOOLEAN, HASH and ADDRESS read as the numbers they store).
template <class S>
bool numericSourceSwitch(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
// A DECIMAL source stored as S.
template <class S>
bool decimalSourceSwitch(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool stringCastSwitch(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
// DATE and TIMESTAMP convert to text only.
bool castDateToString(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castDateToTimestamp(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castTimestampToString(Vector& source, Vector& result, uint64 count, CastParameters& parameters);

} // namespace orvane
