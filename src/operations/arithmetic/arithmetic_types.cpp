#include "operations/arithmetic/arithmetic_types.hpp"

#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "operations/arithmetic/arithmetic_messages.hpp"

namespace orvane {

namespace {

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
    const LogicalTypeId id = type.id();
    if (isStoredNumberTypeId(id)) {
        return {type.getPhysicalType(), 0};
    }
    if ((id == LogicalTypeId::DATE || id == LogicalTypeId::TIMESTAMP) &&
        temporal == TemporalOperands::AS_STORED_INTEGERS) {
        return {type.getPhysicalType(), 0};
    }
    if (id == LogicalTypeId::DECIMAL) {
        return {type.getPhysicalType(), checkedDecimalScale(type)};
    }
    ErrorHandler::errorNotImplemented(ArithmeticMessages::UNIMPLEMENTED_TYPE);
}

ResultInfo describeArithmeticResult(const LogicalType& type) {
    const LogicalTypeId id = type.id();
    if (id == LogicalTypeId::DECIMAL) {
        return {ResultDomain::DECIMAL, type.getPhysicalType(), checkedDecimalScale(type)};
    }
    if (isStoredNumberTypeId(id) || id == LogicalTypeId::DATE || id == LogicalTypeId::TIMESTAMP) {
        const bool floating = id == LogicalTypeId::FLOAT || id == LogicalTypeId::DOUBLE;
        return {floating ? ResultDomain::FLOATING : ResultDomain::INTEGER, type.getPhysicalType(), 0};
    }
    ErrorHandler::errorNotImplemented(ArithmeticMessages::UNIMPLEMENTED_TYPE);
}

bool takesSameTypePath(const Vector& left, const Vector& right, const Vector& result) {
    return left.getType() == right.getType() && left.getType() == result.getType();
}

} // namespace orvane
