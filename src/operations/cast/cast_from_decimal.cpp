#include "operations/cast/cast_switch_templates.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

bool castFromDecimalSmallint(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return decimalSourceSwitch<int16>(source, result, count, parameters);
}

bool castFromDecimalInteger(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return decimalSourceSwitch<int32>(source, result, count, parameters);
}

bool castFromDecimalBigint(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return decimalSourceSwitch<int64>(source, result, count, parameters);
}

} // namespace orvane
