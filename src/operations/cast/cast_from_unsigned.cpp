#include "operations/cast/cast_switch_templates.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

bool castFromUtinyint(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return numericSourceSwitch<uint8>(source, result, count, parameters);
}

bool castFromUsmallint(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return numericSourceSwitch<uint16>(source, result, count, parameters);
}

bool castFromUinteger(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return numericSourceSwitch<uint32>(source, result, count, parameters);
}

bool castFromUbigint(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return numericSourceSwitch<uint64>(source, result, count, parameters);
}

} // namespace orvane
