#include "operations/cast/cast_switch_templates.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

bool castFromFloat(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return numericSourceSwitch<float>(source, result, count, parameters);
}

bool castFromDouble(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return numericSourceSwitch<double>(source, result, count, parameters);
}

} // namespace orvane
