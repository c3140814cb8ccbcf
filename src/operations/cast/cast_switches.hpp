#pragma once

#include "core/numeric_types.hpp"
#include "operations/cast/cast_parameters.hpp"

namespace orvane {

class Vector;

// One switch per source storage: each picks the operator for the result's type, converts the
// rows and returns whether every row converted. A target without a conversion is refused
// with a not-implemented error before any row is touched.

bool castFromTinyint(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castFromSmallint(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castFromInteger(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castFromBigint(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
// Also BOOLEAN, read as the number its byte holds.
bool castFromUtinyint(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castFromUsmallint(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castFromUinteger(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
// Also HASH and ADDRESS.
bool castFromUbigint(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castFromFloat(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castFromDouble(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castFromDecimalSmallint(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castFromDecimalInteger(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castFromDecimalBigint(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool stringCastSwitch(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
// DATE and TIMESTAMP convert to text only.
bool castDateToString(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castDateToTimestamp(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
bool castTimestampToString(Vector& source, Vector& result, uint64 count, CastParameters& parameters);

} // namespace orvane
