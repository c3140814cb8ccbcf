#include "core/type_widening.hpp"

namespace orvane {

LogicalType getSignedBumpedType(LogicalType type) {
    switch (type.getPhysicalType()) {
    case PhysicalType::UTINYINT: return LogicalTypeId::SMALLINT;
    case PhysicalType::USMALLINT: return LogicalTypeId::INTEGER;
    case PhysicalType::UINTEGER:
    case PhysicalType::UBIGINT: return LogicalTypeId::BIGINT;
    default: return type;
    }
}

// Integers widen to BIGINT and floating numbers to DOUBLE; any other type is kept.
LogicalType getGeneralBumpedType(LogicalType type) {
    if (!isNumericTypeId(type.id())) {
        return type;
    }
    return isIntegerStorage(type.getPhysicalType()) ? LogicalTypeId::BIGINT : LogicalTypeId::DOUBLE;
}

std::vector<LogicalType> getGeneralBumpedType(const std::vector<LogicalType>& types) {
    std::vector<LogicalType> bumped;
    bumped.reserve(types.size());
    for (const auto& type : types) {
        const PhysicalType storage = type.getPhysicalType();
        if (isIntegerStorage(storage)) {
            bumped.emplace_back(LogicalTypeId::BIGINT);
        } else if (isNumericStorage(storage)) {
            bumped.emplace_back(LogicalTypeId::DOUBLE);
        } else {
            bumped.emplace_back(physicalTypeToLogicalType(storage));
        }
    }
    return bumped;
}

PhysicalType getBumpedPhysicalType(PhysicalType type) {
    switch (type) {
    case PhysicalType::TINYINT: return PhysicalType::SMALLINT;
    case PhysicalType::SMALLINT: return PhysicalType::INTEGER;
    case PhysicalType::INTEGER:
    case PhysicalType::BIGINT: return PhysicalType::BIGINT;
    case PhysicalType::UTINYINT: return PhysicalType::USMALLINT;
    case PhysicalType::USMALLINT: return PhysicalType::UINTEGER;
    case PhysicalType::UINTEGER:
    case PhysicalType::UBIGINT: return PhysicalType::UBIGINT;
    case PhysicalType::FLOAT:
    case PhysicalType::DOUBLE: return PhysicalType::DOUBLE;
    default: return type;
    }
}

LogicalType getBumpedLogicalType(LogicalType type) {
    switch (type.id()) {
    case LogicalTypeId::BOOLEAN:
    case LogicalTypeId::DATE:
    case LogicalTypeId::TIMESTAMP: return type;
    case LogicalTypeId::DECIMAL:
        return LogicalType::createDecimal(type.getPhysicalType() == PhysicalType::SMALLINT ? 9 : MAX_DECIMAL_WIDTH,
                                          type.decimalScale());
    default: break;
    }
    return physicalTypeToLogicalType(getBumpedPhysicalType(type.getPhysicalType()));
}

} // namespace orvane
