#pragma once

#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/aggregate_function_type.hpp"
#include "sql/tree/value_expr.hpp"

namespace orvane::sql {

// The SELECT list: items and, in step with them, the aggregate applied to each (NONE for none).
class Select {
public:
    // Records NONE for the item unless addAggFunction already recorded its aggregate.
    void addItem(ValueExpr&& item);
    void addItem(ValueExpr&& item, AggregateFunctionType function);
    void addItem(const ValueExpr& item, AggregateFunctionType function);
    // Records the aggregate of the item that the next one-argument addItem appends.
    void addAggFunction(AggregateFunctionType function) { aggFunctions_.push_back(function); }
    void removeItem(uint64 index);
    std::vector<ValueExpr>& getItems() { return items_; }
    const std::vector<ValueExpr>& getItems() const { return items_; }
    std::vector<AggregateFunctionType>& getAggFunctions() { return aggFunctions_; }
    const std::vector<AggregateFunctionType>& getAggFunctions() const { return aggFunctions_; }
    bool containsAggregations() const;
    uint64 getNumAggregations() const;
    std::vector<QualifiedName> getQualifiedNames() const;
    void clear();
    std::string toString() const;

private:
    std::vector<ValueExpr> items_;
    std::vector<AggregateFunctionType> aggFunctions_;
};

} // namespace orvane::sql
