#pragma once

#include <memory>
#include <string>

#include "core/types.hpp"
#include "core/value.hpp"

namespace orvane {

class ValidityStatistics;

// What is known of the values of one column over a block of data. The base knows only
// whether NULLs and non-NULL values may occur (nothing, when it has no validity statistics).
class BaseStatistics {
public:
    explicit BaseStatistics(LogicalType type);
    virtual ~BaseStatistics();
    BaseStatistics(const BaseStatistics&) = delete;
    BaseStatistics& operator=(const BaseStatistics&) = delete;

    // Numeric statistics for integer and floating storage, string statistics for STRING,
    // the base for every other type.
    static std::unique_ptr<BaseStatistics> createEmpty(const LogicalType& type);

    bool canHaveNull() const;
    bool canHaveNoNull() const;

    virtual bool isConstant() const { return false; }
    virtual void merge(const BaseStatistics& other);
    virtual std::unique_ptr<BaseStatistics> copy() const;
    // Gives the smallest and largest value where the statistics keep them.
    virtual bool getMinMax(Value& minimum, Value& maximum) const { return false; }
    virtual std::string toString() const;

    LogicalType type;
    std::unique_ptr<ValidityStatistics> validityStats;

protected:
    // The text of the validity statistics, or "" when there are none.
    std::string validityText() const;
    std::unique_ptr<ValidityStatistics> copyValidity() const;
    // Merges the other's validity statistics into this object's.
    void mergeValidity(const BaseStatistics& other);
};

} // namespace orvane
