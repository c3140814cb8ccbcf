#include "operations/arithmetic/arithmetic_types.hpp"

#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "operations/arithmetic/arithmetic_messages.hpp"

namespace orvane {

namespace {

bool isDecimalStorage(PhysicalType storage) {
    return storage == PhysicalType::SMALLINT || storage == PhysicalType::INTEGER || storage == PhysicalType::BIGINT;
}

int32 checkedDecimalScale(const LogicalType& type) {
    if (!isDecimalStorage(type.getPhysicalType())) {
        ErrorHandler::errorNotImplemented(ArithmeticMessages::UNIMPLEMENTED_TYPE);
    }
    const int32 scale = type.decimalScale();
    if (!arithmeticScaleSupported(scale)) {
        ErrorHandler::errorNotImplemented(ArithmeticMessages::DECIMAL_SCALE);
    }
    return scale;
}

} // namespace

OperandInfo describeArithmeticOperand(const LogicalType& type, TemporalOperands temporal) {
    switch (type.id()) {
    case LogicalTypeId::TINYINT:
    case LogicalTypeId::SMALLINT:
    case LogicalTypeId::INTEGER:
    case LogicalTypeId::BIGINT:
    case LogicalTypeId::UTINYINT:
    case LogicalTypeId::USMALLINT:
    case LogicalTypeId::UINTEGER:
    case LogicalTypeId::UBIGINT:
    case LogicalTypeId::HASH:
    case LogicalTypeId::ADDRESS:
    case LogicalTypeId::FLOAT:
    case LogicalTypeId::DOUBLE: return {type.getPhysicalType(), 0};
    case LogicalTypeId::DATE:
    case LogicalTypeId::TIMESTAMP:
        if (temporal == TemporalOperands::AS_STORED_INTEGERS) {
            return {type.getPhysicalType(), 0};
        }
        break;
    case LogicalTypeId::DECIMAL: return {type.getPhysicalType(), checkedDecimalScale(type)};
    default: break;
    }
    ErrorHandler::errorNotImplemented(ArithmeticMessages::UNIMPLEMENTED_TYPE);
}

ResultInfo describeArithmeticResult(const LogicalType& type) {
    switch (type.id()) {
    case LogicalTypeId::TINYINT:
    case LogicalTypeId::SMALLINT:
    case LogicalTypeId::INTEGER:
    case LogicalTypeId::BIGINT:
    case LogicalTypeId::UTINYINT:
    case LogicalTypeId::USMALLINT:
    case LogicalTypeId::UINTEGER:
    case LogicalTypeId::UBIGINT:
    case LogicalTypeId::HASH:
    case LogicalTypeId::ADDRESS:
    case LogicalTypeId::DATE:
    case LogicalTypeId::TIMESTAMP: return {ResultDomain::INTEGER, type.getPhysicalType(), 0};
    case LogicalTypeId::FLOAT:
    case LogicalTypeId::DOUBLE: return {ResultDomain::FLOATING, type.getPhysicalType(), 0};
    case LogicalTypeId::DECIMAL: return {ResultDomain::DECIMAL, type.getPhysicalType(), checkedDecimalScale(type)};
    default: ErrorHandler::errorNotImplemented(ArithmeticMessages::UNIMPLEMENTED_TYPE);
    }
}

bool takesSameTypePath(const Vector& left, const Vector& right, const Vector& result) {
    return left.getType() == right.getType() && left.getType() == result.getType();
}

} // namespace orvane
