#include "operations/cast/cast_switch_templates.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

// Casts from FLOAT and DOUBLE.
template bool numericSourceSwitch<float>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);
template bool numericSourceSwitch<double>(Vector& source, Vector& result, uint64 count, CastParameters& parameters);

} // namespace orvane
