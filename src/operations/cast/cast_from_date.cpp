#include "operations/cast/cast_switch_templates.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

bool castDateToString(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return runCast<int32, OrvaString>(source, result, count, parameters, DateToText{result});
}

bool castDateToTimestamp(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return runCast<int32, int64>(source, result, count, parameters, DateToTimestamp{});
}

bool castTimestampToString(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    return runCast<int64, OrvaString>(source, result, count, parameters, TimestampToText{result});
}

} // namespace orvane
