#pragma once

#include <memory>
#include <unordered_map>

#include "core/numeric_types.hpp"
#include "planner/filters/table_filter.hpp"

namespace orvane {

// The filters of one scan by column position; several conditions on one column are held
// under one AND conjunction.
class TableFilterSet {
public:
    void pushFilter(uint64 column, std::unique_ptr<TableFilter> filter);

    std::unordered_map<uint64, std::unique_ptr<TableFilter>> filters;
};

} // namespace orvane
