#include "planner/filters/numeric_statistics.hpp"

#include "core/error_handler.hpp"
#include "planner/filters/statistics_messages.hpp"
#include "planner/filters/segment_statistics.hpp"
#include "planner/filters/validity_statistics.hpp"

namespace orvane {

NumericStatistics::NumericStatistics(LogicalType type)
    : BaseStatistics(std::move(type)), min(Value::maximumValue(this->type.getPhysicalType())),
      max(Value::minimumValue(this->type.getPhysicalType())) {
    validityStats = std::make_unique<ValidityStatistics>(false, true);
}

NumericStatistics::NumericStatistics(LogicalType type, const Value& min, const Value& max)
    : BaseStatistics(std::move(type)), min(min.clone()), max(max.clone()) {}

template <class T>
void NumericStatistics::update(SegmentStatistics& segment, T value) {
    auto& statistics = dynamic_cast<NumericStatistics&>(*segment.statistics);
    if (value < statistics.min.getValueUnsafe<T>()) {
        statistics.min.getValueUnsafe<T>() = value;
    }
    if (value > statistics.max.getValueUnsafe<T>()) {
        statistics.max.getValueUnsafe<T>() = value;
    }
}

template void NumericStatistics::update<int8>(SegmentStatistics&, int8);
template void NumericStatistics::update<int16>(SegmentStatistics&, int16);
template void NumericStatistics::update<int32>(SegmentStatistics&, int32);
template void NumericStatistics::update<int64>(SegmentStatistics&, int64);
template void NumericStatistics::update<uint8>(SegmentStatistics&, uint8);
template void NumericStatistics::update<uint16>(SegmentStatistics&, uint16);
template void NumericStatistics::update<uint32>(SegmentStatistics&, uint32);
template void NumericStatistics::update<uint64>(SegmentStatistics&, uint64);
template void NumericStatistics::update<float>(SegmentStatistics&, float);
template void NumericStatistics::update<double>(SegmentStatistics&, double);

void NumericStatistics::merge(const BaseStatistics& other) {
    mergeValidity(other);
    const auto* numeric = dynamic_cast<const NumericStatistics*>(&other);
    if (numeric == nullptr) {
        return;
    }
    if (numeric->min < min) {
        min = numeric->min.clone();
    }
    if (numeric->max > max) {
        max = numeric->max.clone();
    }
}

std::unique_ptr<BaseStatistics> NumericStatistics::copy() const {
    auto result = std::make_unique<NumericStatistics>(type, min, max);
    result->validityStats = copyValidity();
    return result;
}

bool NumericStatistics::getMinMax(Value& minimum, Value& maximum) const {
    minimum = min.clone();
    maximum = max.clone();
    return true;
}

std::string NumericStatistics::toString() const {
    return "[Min: " + min.toString() + ", Max: " + max.toString() + "]" + validityText();
}

PruneResult NumericStatistics::checkZonemap(Binop comparison, const Value& constant) const {
    switch (comparison) {
    case Binop::EQUAL:
        if (constant == min && constant == max) {
            return PruneResult::ALL_PASS;
        }
        return min <= constant && constant <= max ? PruneResult::SOME_MAY_PASS : PruneResult::NONE_PASS;
    case Binop::UNEQUAL:
        if (constant == min && constant == max) {
            return PruneResult::NONE_PASS;
        }
        return min <= constant && constant <= max ? PruneResult::SOME_MAY_PASS : PruneResult::ALL_PASS;
    case Binop::LESS:
        if (max < constant) {
            return PruneResult::ALL_PASS;
        }
        return min < constant ? PruneResult::SOME_MAY_PASS : PruneResult::NONE_PASS;
    case Binop::GREATER:
        if (min > constant) {
            return PruneResult::ALL_PASS;
        }
        return max > constant ? PruneResult::SOME_MAY_PASS : PruneResult::NONE_PASS;
    case Binop::LESS_OR_EQUAL:
        if (max <= constant) {
            return PruneResult::ALL_PASS;
        }
        return min <= constant ? PruneResult::SOME_MAY_PASS : PruneResult::NONE_PASS;
    case Binop::GREATER_OR_EQUAL:
        if (min >= constant) {
            return PruneResult::ALL_PASS;
        }
        return max >= constant ? PruneResult::SOME_MAY_PASS : PruneResult::NONE_PASS;
    default: ErrorHandler::errorNotImplemented(planner_messages::NUMERIC_ZONEMAP_COMPARISON);
    }
}

} // namespace orvane
