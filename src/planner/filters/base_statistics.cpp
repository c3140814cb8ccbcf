#include "planner/filters/base_statistics.hpp"

#include "planner/filters/numeric_statistics.hpp"
#include "planner/filters/string_statistics.hpp"
#include "planner/filters/validity_statistics.hpp"

namespace orvane {

BaseStatistics::BaseStatistics(LogicalType type) : type(std::move(type)) {}

BaseStatistics::~BaseStatistics() = default;

std::unique_ptr<BaseStatistics> BaseStatistics::createEmpty(const LogicalType& type) {
    if (isNumericStorage(type.getPhysicalType())) {
        return std::make_unique<NumericStatistics>(type);
    }
    if (type.getPhysicalType() == PhysicalType::STRING) {
        return std::make_unique<StringStatistics>(type);
    }
    return std::make_unique<BaseStatistics>(type);
}

bool BaseStatistics::canHaveNull() const {
    return validityStats == nullptr || validityStats->hasNull;
}

bool BaseStatistics::canHaveNoNull() const {
    return validityStats == nullptr || validityStats->hasNoNull;
}

void BaseStatistics::merge(const BaseStatistics& other) {
    mergeValidity(other);
}

std::unique_ptr<BaseStatistics> BaseStatistics::copy() const {
    auto result = std::make_unique<BaseStatistics>(type);
    result->validityStats = copyValidity();
    return result;
}

std::string BaseStatistics::toString() const {
    return "Base Statistics " + (validityStats == nullptr ? std::string("[]") : validityStats->toString());
}

std::string BaseStatistics::validityText() const {
    return validityStats == nullptr ? "" : validityStats->toString();
}

std::unique_ptr<ValidityStatistics> BaseStatistics::copyValidity() const {
    if (validityStats == nullptr) {
        return nullptr;
    }
    return std::make_unique<ValidityStatistics>(validityStats->hasNull, validityStats->hasNoNull);
}

void BaseStatistics::mergeValidity(const BaseStatistics& other) {
    if (other.validityStats == nullptr) {
        return;
    }
    if (validityStats != nullptr) {
        validityStats->merge(*other.validityStats);
    } else {
        validityStats = other.copyValidity();
    }
}

} // namespace orvane
