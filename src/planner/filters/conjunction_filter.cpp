#include "planner/filters/conjunction_filter.hpp"

namespace orvane {

ConjunctionFilter::~ConjunctionFilter() {
    while (!childFilters.empty()) {
        childFilters.pop_back();
    }
}

const char* ConjunctionFilter::separator() const {
    return kind == TableFilterType::CONJUNCTION_AND ? " AND " : " OR ";
}

std::string ConjunctionFilter::toString(const std::string& columnName) const {
    std::string text;
    for (size_t i = 0; i < childFilters.size(); i++) {
        if (i > 0) {
            text += separator();
        }
        text += childFilters[i]->toString(columnName);
    }
    return text;
}

bool ConjunctionFilter::equals(const TableFilter& other) const {
    if (other.kind != kind) {
        return false;
    }
    const auto& conjunction = static_cast<const ConjunctionFilter&>(other);
    if (conjunction.childFilters.size() != childFilters.size()) {
        return false;
    }
    for (size_t i = 0; i < childFilters.size(); i++) {
        if (!childFilters[i]->equals(*conjunction.childFilters[i])) {
            return false;
        }
    }
    return true;
}

PruneResult ConjunctionAndFilter::checkStatistics(BaseStatistics& statistics) const {
    PruneResult result = PruneResult::ALL_PASS;
    for (const auto& child : childFilters) {
        PruneResult answer = child->checkStatistics(statistics);
        if (answer == PruneResult::NONE_PASS) {
            return PruneResult::NONE_PASS;
        }
        if (answer != result) {
            result = PruneResult::SOME_MAY_PASS;
        }
    }
    return result;
}

void ConjunctionAndFilter::filterRows(Vector& vector, uint64 count, FilterMask& mask) const {
    for (const auto& child : childFilters) {
        child->filterRows(vector, count, mask);
    }
}

PruneResult ConjunctionOrFilter::checkStatistics(BaseStatistics& statistics) const {
    for (const auto& child : childFilters) {
        PruneResult answer = child->checkStatistics(statistics);
        if (answer != PruneResult::NONE_PASS) {
            return answer;
        }
    }
    return PruneResult::NONE_PASS;
}

void ConjunctionOrFilter::filterRows(Vector& vector, uint64 count, FilterMask& mask) const {
    FilterMask passing;
    for (const auto& child : childFilters) {
        FilterMask considered = mask;
        child->filterRows(vector, count, considered);
        passing |= considered;
    }
    mask &= passing;
}

} // namespace orvane
