#pragma once

#include <memory>
#include <string>
#include <vector>

#include "planner/filters/table_filter.hpp"

namespace orvane {

// Filters over one column combined by AND or OR.
class ConjunctionFilter : public TableFilter {
public:
    explicit ConjunctionFilter(TableFilterType kind) : TableFilter(kind) {}
    ~ConjunctionFilter() override;

    std::string toString(const std::string& columnName) const override;
    bool equals(const TableFilter& other) const override;

    std::vector<std::unique_ptr<TableFilter>> childFilters;

private:
    const char* separator() const;
};

// A row passes when it passes every child; without children, every row passes.
class ConjunctionAndFilter : public ConjunctionFilter {
public:
    ConjunctionAndFilter() : ConjunctionFilter(TableFilterType::CONJUNCTION_AND) {}

    PruneResult checkStatistics(BaseStatistics& statistics) const override;
    void filterRows(Vector& vector, uint64 count, FilterMask& mask) const override;
};

// A row passes when it passes some child; without children, no row passes.
class ConjunctionOrFilter : public ConjunctionFilter {
public:
    ConjunctionOrFilter() : ConjunctionFilter(TableFilterType::CONJUNCTION_OR) {}

    PruneResult checkStatistics(BaseStatistics& statistics) const override;
    void filterRows(Vector& vector, uint64 count, FilterMask& mask) const override;
};

} // namespace orvane
