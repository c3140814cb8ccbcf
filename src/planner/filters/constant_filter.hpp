#pragma once

#include <string>

#include "core/types.hpp"
#include "core/value.hpp"
#include "planner/filters/table_filter.hpp"

namespace orvane {

// The column, on the left, compared with a constant. The filter applies only where the
// column's type holds the constant exactly; elsewhere it keeps every row and prunes nothing.
class ConstantFilter : public TableFilter {
public:
    ConstantFilter(Binop comparison, Value constant);

    PruneResult checkStatistics(BaseStatistics& statistics) const override;
    std::string toString(const std::string& columnName) const override;
    bool equals(const TableFilter& other) const override;
    void filterRows(Vector& vector, uint64 count, FilterMask& mask) const override;

    const Binop comparison;
    const Value constant;
};

} // namespace orvane
