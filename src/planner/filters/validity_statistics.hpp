#pragma once

#include <memory>
#include <string>

#include "planner/filters/base_statistics.hpp"

namespace orvane {

// Whether a block may hold NULLs and whether it may hold non-NULL values.
class ValidityStatistics : public BaseStatistics {
public:
    ValidityStatistics(bool hasNull, bool hasNoNull);

    // The union of two validity statistics, either of which may be missing.
    static std::unique_ptr<ValidityStatistics> combine(const std::unique_ptr<ValidityStatistics>& a,
                                                       const std::unique_ptr<ValidityStatistics>& b);

    bool isConstant() const override { return !(hasNull && hasNoNull); }
    // Merges another validity statistics object; other kinds add nothing.
    void merge(const BaseStatistics& other) override;
    std::unique_ptr<BaseStatistics> copy() const override;
    std::string toString() const override;

    bool hasNull;
    bool hasNoNull;
};

} // namespace orvane
