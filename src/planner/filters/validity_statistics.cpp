#include "planner/filters/validity_statistics.hpp"

namespace orvane {

ValidityStatistics::ValidityStatistics(bool hasNull, bool hasNoNull)
    : BaseStatistics(LogicalType(PhysicalType::UTINYINT, physicalTypeToLogicalType(PhysicalType::UTINYINT))),
      hasNull(hasNull), hasNoNull(hasNoNull) {}

std::unique_ptr<ValidityStatistics> ValidityStatistics::combine(const std::unique_ptr<ValidityStatistics>& a,
                                                                const std::unique_ptr<ValidityStatistics>& b) {
    if (a == nullptr && b == nullptr) {
        return nullptr;
    }
    const ValidityStatistics& first = a != nullptr ? *a : *b;
    auto result = std::make_unique<ValidityStatistics>(first.hasNull, first.hasNoNull);
    if (a != nullptr && b != nullptr) {
        result->merge(*b);
    }
    return result;
}

void ValidityStatistics::merge(const BaseStatistics& other) {
    const auto* validity = dynamic_cast<const ValidityStatistics*>(&other);
    if (validity != nullptr) {
        hasNull = hasNull || validity->hasNull;
        hasNoNull = hasNoNull || validity->hasNoNull;
    }
}

std::unique_ptr<BaseStatistics> ValidityStatistics::copy() const {
    return std::make_unique<ValidityStatistics>(hasNull, hasNoNull);
}

std::string ValidityStatistics::toString() const {
    return hasNull ? "[Has Null: true]" : "[Has Null: false]";
}

} // namespace orvane
