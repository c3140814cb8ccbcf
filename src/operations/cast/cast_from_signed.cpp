#include "operations/cast/cast_switch_templates.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

bool castFromTinyint(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return numericSourceSwitch<int8>(source, result, count, parameters);
}

bool castFromSmallint(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return numericSourceSwitch<int16>(source, result, count, parameters);
}

bool castFromInteger(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return numericSourceSwitch<int32>(source, result, count, parameters);
}

bool castFromBigint(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return numericSourceSwitch<int64>(source, result, count, parameters);
}

} // namespace orvane
