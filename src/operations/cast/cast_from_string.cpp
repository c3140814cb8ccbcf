#include "operations/cast/cast_switch_templates.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

// Texts parse into every type stored as a number: the integer types with HASH and ADDRESS,
// FLOAT and DOUBLE, and BOOLEAN, DATE, TIMESTAMP and DECIMAL by their own text forms.
bool stringCastSwitch(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    const LogicalType& target = result.getType();
    if (isStoredNumberTypeId(target.id())) {
        bool converted = false;
        visitNumericStorage(target.getPhysicalType(), [&](auto storage) {
            using T = decltype(storage);
            if constexpr (std::is_floating_point_v<T>) {
                converted = runCast<OrvaString, T>(source, result, count, parameters, TextToFloating<T>{});
            } else {
                converted = runCast<OrvaString, T>(source, result, count, parameters, TextToInteger<T>{});
            }
        });
        return converted;
    }
    switch (target.id()) {
    case LogicalTypeId::BOOLEAN:
        return runCast<OrvaString, uint8>(source, result, count, parameters, TextToBoolean{});
    case LogicalTypeId::DATE: return runCast<OrvaString, int32>(source, result, count, parameters, TextToDate{});
    case LogicalTypeId::TIMESTAMP:
        return runCast<OrvaString, int64>(source, result, count, parameters, TextToTimestamp{});
    case LogicalTypeId::DECIMAL: {
        const int32 scale = checkedDecimalScale(target);
        return castIntoDecimalStorage(target, [&](auto storage) {
            using T = decltype(storage);
            return runCast<OrvaString, T>(source, result, count, parameters,
                                          TextToDecimal<T>{{}, scale, decimalLimit<T>(target.decimalWidth())});
        });
    }
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_TARGET);
    }
}

} // namespace orvane
