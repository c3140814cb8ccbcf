#include "planner/filters/table_filter_set.hpp"

#include "planner/filters/conjunction_filter.hpp"

namespace orvane {

void TableFilterSet::pushFilter(uint64 column, std::unique_ptr<TableFilter> filter) {
    auto found = filters.find(column);
    if (found == filters.end()) {
        filters.emplace(column, std::move(filter));
        return;
    }
    if (found->second->kind == TableFilterType::CONJUNCTION_AND) {
        static_cast<ConjunctionAndFilter&>(*found->second).childFilters.push_back(std::move(filter));
        return;
    }
    auto conjunction = std::make_unique<ConjunctionAndFilter>();
    conjunction->childFilters.push_back(std::move(found->second));
    conjunction->childFilters.push_back(std::move(filter));
    found->second = std::move(conjunction);
}

} // namespace orvane
