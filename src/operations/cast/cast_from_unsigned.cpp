#include "operations/cast/cast_switch_templates.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

// Casts from the unsigned integer types (BOOLEAN, HASH and ADDRESS included).
template bool numericSourceSwitch<uint8>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
template bool numericSourceSwitch<uint16>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
template bool numericSourceSwitch<uint32>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
template bool numericSourceSwitch<uint64>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);

} // namespace orvane
