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

LogicalType getGeneralBumpedType(LogicalType type) {
    switch (type.id()) {
    case LogicalTypeId::TINYINT:
    case LogicalTypeId::SMALLINT:
    case LogicalTypeId::INTEGER:
    case LogicalTypeId::BIGINT:
    case LogicalTypeId::UTINYINT:
    case LogicalTypeId::USMALLINT:
    case LogicalTypeId::UINTEGER:
    case LogicalTypeId::UBIGINT: return LogicalTypeId::BIGINT;
    case LogicalTypeId::FLOAT:
    case LogicalTypeId::DOUBLE: return LogicalTypeId::DOUBLE;
    default: return type;
    }
}

std::vector<LogicalType> getGeneralBumpedType(const std::vector<LogicalType>& types) {
    std::vector<LogicalType> bumped;
    bumped.reserve(types.size());
    for (const auto& type : types) {
        switch (type.getPhysicalType()) {
        case PhysicalType::TINYINT:
        case PhysicalType::SMALLINT:
        case PhysicalType::INTEGER:
        case PhysicalType::BIGINT:
        case PhysicalType::UTINYINT:
        case PhysicalType::USMALLINT:
        case PhysicalType::UINTEGER:
        case PhysicalType::UBIGINT: bumped.emplace_back(LogicalTypeId::BIGINT); break;
        case PhysicalType::FLOAT:
        case PhysicalType::DOUBLE: bumped.emplace_back(LogicalTypeId::DOUBLE); break;
        case PhysicalType::STRING: bumped.emplace_back(LogicalTypeId::STRING); break;
        default: bumped.emplace_back(LogicalTypeId::UNKNOWN); break;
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
    switch (type.getPhysicalType()) {
    case PhysicalType::TINYINT:
    case PhysicalType::SMALLINT:
    case PhysicalType::INTEGER:
    case PhysicalType::BIGINT:
    case PhysicalType::UTINYINT:
    case PhysicalType::USMALLINT:
    case PhysicalType::UINTEGER:
    case PhysicalType::UBIGINT:
    case PhysicalType::FLOAT:
    case PhysicalType::DOUBLE:
        return physicalTypeToLogicalType(getBumpedPhysicalType(type.getPhysicalType()));
    case PhysicalType::STRING: return LogicalTypeId::STRING;
    default: return LogicalTypeId::UNKNOWN;
    }
}

} // namespace orvane
