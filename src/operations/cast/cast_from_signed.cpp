#include "operations/cast/cast_switch_templates.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

// Casts from the signed integer types.
template bool numericSourceSwitch<int8>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
template bool numericSourceSwitch<int16>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
template bool numericSourceSwitch<int32>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
template bool numericSourceSwitch<int64>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);

} // namespace orvane
