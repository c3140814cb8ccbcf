#include "sql/tree/select.hpp"

#include <algorithm>

namespace orvane::sql {

void Select::addItem(ValueExpr&& item) {
    items_.push_back(std::move(item));
    if (aggFunctions_.size() < items_.size()) {
        aggFunctions_.push_back(AggregateFunctionType::NONE);
    }
}

void Select::addItem(ValueExpr&& item, AggregateFunctionType function) {
    items_.push_back(std::move(item));
    aggFunctions_.push_back(function);
}

void Select::addItem(const ValueExpr& item, AggregateFunctionType function) {
    items_.push_back(item);
    aggFunctions_.push_back(function);
}

void Select::removeItem(uint64 index) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    aggFunctions_.erase(aggFunctions_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool Select::containsAggregations() const {
    return getNumAggregations() != 0;
}

uint64 Select::getNumAggregations() const {
    return static_cast<uint64>(std::count_if(aggFunctions_.begin(), aggFunctions_.end(),
                                             [](AggregateFunctionType f) { return f != AggregateFunctionType::NONE; }));
}

std::vector<QualifiedName> Select::getQualifiedNames() const {
    std::vector<QualifiedName> names;
    for (const auto& item : items_) {
        item.getQualifiedNames(names);
    }
    return names;
}

void Select::clear() {
    items_.clear();
    aggFunctions_.clear();
}

std::string Select::toString() const {
    std::string text = "SELECT ";
    for (size_t i = 0; i < items_.size(); i++) {
        const ValueExpr& item = items_[i];
        AggregateFunctionType function = i < aggFunctions_.size() ? aggFunctions_[i] : AggregateFunctionType::NONE;
        bool aggregated = function != AggregateFunctionType::NONE;
        if (i > 0) {
            text += ", ";
        }
        if (aggregated) {
            text += std::string(aggregateFunctionName(function)) + "( ";
        }
        text += item.toString(false);
        if (aggregated) {
            text += " )";
        }
        if (!item.getAlias().empty()) {
            text += " AS " + item.getAlias();
        }
    }
    return text;
}

} // namespace orvane::sql
