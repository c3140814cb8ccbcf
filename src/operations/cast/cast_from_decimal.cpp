#include "operations/cast/cast_switch_templates.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

// Casts from DECIMALs of each storage width.
template bool decimalSourceSwitch<int16>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
template bool decimalSourceSwitch<int32>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
template bool decimalSourceSwitch<int64>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);

} // namespace orvane
