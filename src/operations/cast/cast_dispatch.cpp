#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "core/vector_storage_switch.hpp"
#include "operations/cast/cast_messages.hpp"
#include "operations/cast/cast_switches.hpp"

namespace orvane {

namespace {

// Every type but DECIMAL has one storage; a type built with another would make the kernels
// read or write values of the wrong size.
bool storageMatchesId(const LogicalType& type) {
    const PhysicalType expected = logicalTypeToPhysicalType(type.id());
    return type.id() == LogicalTypeId::DECIMAL || expected == PhysicalType::UNKNOWN ||
           expected == type.getPhysicalType();
}

bool castToTextOnly(Vector& source, Vector& result, uint64 count, CastParameters& parameters,
                    bool (*toText)(Vector&, Vector&, uint64, CastParameters&)) {
    if (result.getType().id() != LogicalTypeId::STRING) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_TARGET);
    }
    return toText(source, result, count, parameters);
}

bool castBySource(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    if (!storageMatchesId(source.getType())) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_SOURCE);
    }
    if (!storageMatchesId(result.getType())) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_TARGET);
    }
    const LogicalTypeId id = source.getType().id();
    const PhysicalType storage = source.getType().getPhysicalType();
    bool converted = false;
    if (isStoredNumberTypeId(id) || id == LogicalTypeId::BOOLEAN) {
        visitNumericStorage(storage, [&](auto stored) {
            converted = numericSourceSwitch<decltype(stored)>(source, result, count, parameters);
        });
        return converted;
    }
    switch (id) {
    case LogicalTypeId::DECIMAL:
        if (!visitDecimalStorage(storage, [&](auto stored) {
                converted = decimalSourceSwitch<decltype(stored)>(source, result, count, parameters);
            })) {
            ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_TARGET);
        }
        return converted;
    case LogicalTypeId::STRING: return stringCastSwitch(source, result, count, parameters);
    case LogicalTypeId::DATE:
        if (result.getType().id() == LogicalTypeId::TIMESTAMP) {
            return castDateToTimestamp(source, result, count, parameters);
        }
        return castToTextOnly(source, result, count, parameters, castDateToString);
    case LogicalTypeId::TIMESTAMP: return castToTextOnly(source, result, count, parameters, castTimestampToString);
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_SOURCE);
    }
}

} // namespace

void VectorOperations::cast(Vector& source, Vector& result, uint64 count) {
    if (source.getType() == result.getType()) {
        VectorOperations::copy(source, result, count, 0, 0);
        return;
    }
    std::string failedValue;
    CastParameters parameters;
    parameters.failedValue = &failedValue;
    if (!castBySource(source, result, count, parameters)) {
        ErrorHandler::errorGeneric(conversionFailureMessage(failedValue, source.getType(), result.getType()));
    }
}

bool VectorOperations::tryCast(Vector& source, Vector& result, uint64 count, std::string* errorText) {
    CastParameters parameters;
    parameters.errorMessage = errorText;
    return castBySource(source, result, count, parameters);
}

} // namespace orvane
