#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"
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
    switch (source.getType().id()) {
    case LogicalTypeId::BOOLEAN:
    case LogicalTypeId::UTINYINT: return castFromUtinyint(source, result, count, parameters);
    case LogicalTypeId::TINYINT: return castFromTinyint(source, result, count, parameters);
    case LogicalTypeId::SMALLINT: return castFromSmallint(source, result, count, parameters);
    case LogicalTypeId::INTEGER: return castFromInteger(source, result, count, parameters);
    case LogicalTypeId::BIGINT: return castFromBigint(source, result, count, parameters);
    case LogicalTypeId::USMALLINT: return castFromUsmallint(source, result, count, parameters);
    case LogicalTypeId::UINTEGER: return castFromUinteger(source, result, count, parameters);
    case LogicalTypeId::UBIGINT:
    case LogicalTypeId::HASH:
    case LogicalTypeId::ADDRESS: return castFromUbigint(source, result, count, parameters);
    case LogicalTypeId::FLOAT: return castFromFloat(source, result, count, parameters);
    case LogicalTypeId::DOUBLE: return castFromDouble(source, result, count, parameters);
    case LogicalTypeId::DECIMAL:
        switch (source.getType().getPhysicalType()) {
        case PhysicalType::SMALLINT: return castFromDecimalSmallint(source, result, count, parameters);
        case PhysicalType::INTEGER: return castFromDecimalInteger(source, result, count, parameters);
        case PhysicalType::BIGINT: return castFromDecimalBigint(source, result, count, parameters);
        default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_TARGET);
        }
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
