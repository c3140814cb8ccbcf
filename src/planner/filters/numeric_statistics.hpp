#pragma once

#include <memory>
#include <string>

#include "core/types.hpp"
#include "core/value.hpp"
#include "planner/filters/base_statistics.hpp"
#include "planner/filters/prune_result.hpp"

namespace orvane {

struct SegmentStatistics;

// The smallest and largest value of an integer or floating column.
class NumericStatistics : public BaseStatistics {
public:
    // Empty: the minimum starts at the type's largest value and the maximum at its smallest.
    explicit NumericStatistics(LogicalType type);
    NumericStatistics(LogicalType type, const Value& min, const Value& max);

    // Folds one value of the holder's column in; a NaN changes nothing.
    template <class T>
    static void update(SegmentStatistics& segment, T value);

    bool isConstant() const override { return max <= min; }
    void merge(const BaseStatistics& other) override;
    std::unique_ptr<BaseStatistics> copy() const override;
    bool getMinMax(Value& minimum, Value& maximum) const override;
    std::string toString() const override;

    // The constant must have the statistics' storage type.
    PruneResult checkZonemap(Binop comparison, const Value& constant) const;

    Value min;
    Value max;
};

} // namespace orvane
