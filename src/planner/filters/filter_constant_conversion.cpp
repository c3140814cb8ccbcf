#include "planner/filters/filter_constant_conversion.hpp"

#include <string>

#include "core/date.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"

namespace orvane {

namespace {

LogicalType typeOf(const Value& value) {
    return LogicalType(physicalTypeToLogicalType(value.getPhysicalType()));
}

bool convertDate(const Value& constant, Value& result) {
    const std::string text = constant.toString();
    idx_t position = 0;
    int32 day = 0;
    if (!Date::tryConvertDate(text.data(), text.size(), position, day, true)) {
        return false;
    }
    result = Value(day);
    return true;
}

// An integer scales into a DECIMAL exactly or not at all; a fraction must come back unchanged.
bool convertDecimal(const Value& constant, const LogicalType& columnType, Value& result) {
    Value scaled;
    if (!constant.tryCastAs(columnType, scaled)) {
        return false;
    }
    if (!isIntegerStorage(constant.getPhysicalType())) {
        Vector decimal(columnType, 1);
        decimal.setValue(0, scaled);
        Vector back(typeOf(constant), 1);
        if (!VectorOperations::tryCast(decimal, back, 1) || back.getValue(0) != constant) {
            return false;
        }
    }
    result = scaled;
    return true;
}

bool convertNumeric(const Value& constant, const LogicalType& columnType, Value& result) {
    Value converted;
    Value back;
    if (!constant.tryCastAs(columnType, converted) || !converted.tryCastAs(typeOf(constant), back) ||
        back != constant) {
        return false;
    }
    result = converted;
    return true;
}

} // namespace

bool convertFilterConstant(const Value& constant, const LogicalType& columnType, Value& result) {
    if (constant.isNull()) {
        return false;
    }
    const LogicalTypeId column = columnType.id();
    if (column == LogicalTypeId::DATE) {
        return convertDate(constant, result);
    }
    if (column == LogicalTypeId::STRING) {
        if (constant.getPhysicalType() != PhysicalType::STRING) {
            return false;
        }
        result = constant.clone();
        return true;
    }
    if (!isNumericStorage(constant.getPhysicalType())) {
        return false;
    }
    if (column == LogicalTypeId::DECIMAL) {
        return convertDecimal(constant, columnType, result);
    }
    return isNumericTypeId(column) && convertNumeric(constant, columnType, result);
}

} // namespace orvane
