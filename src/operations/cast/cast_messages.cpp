#include "operations/cast/cast_messages.hpp"

namespace orvane {

std::string castTypeName(const LogicalType& type) {
    std::string name = logicalTypeToString(type.id());
    if (type.id() == LogicalTypeId::DECIMAL) {
        name += "(" + std::to_string(type.decimalWidth()) + "," + std::to_string(type.decimalScale()) + ")";
    }
    return name;
}

std::string conversionFailureMessage(const std::string& value, const LogicalType& source, const LogicalType& target) {
    return std::string(CONVERSION_ERROR) + " Cannot cast value '" + value + "' from " + castTypeName(source) + " to " +
           castTypeName(target);
}

} // namespace orvane
