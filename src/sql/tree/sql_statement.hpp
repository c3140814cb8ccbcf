#pragma once

#include <string>
#include <unordered_map>

#include "core/numeric_types.hpp"
#include "core/value.hpp"
#include "sql/tree/from.hpp"
#include "sql/tree/groupby.hpp"
#include "sql/tree/order_by.hpp"
#include "sql/tree/select.hpp"
#include "sql/tree/where.hpp"

namespace orvane::sql {

// One SQL query as parsed: the root of a tree of plain values that owns everything below it.
class SQLStatement {
public:
    Select& getSelect() { return select_; }
    const Select& getSelect() const { return select_; }
    From& getFrom() { return from_; }
    const From& getFrom() const { return from_; }
    Where& getWhere() { return where_; }
    const Where& getWhere() const { return where_; }
    Groupby& getGroupby() { return groupby_; }
    const Groupby& getGroupby() const { return groupby_; }
    OrderBy& getOrderby() { return orderby_; }
    const OrderBy& getOrderby() const { return orderby_; }
    void setSelect(Select&& select) { select_ = std::move(select); }
    void setFrom(From&& from) { from_ = std::move(from); }
    void setWhere(Where&& where) { where_ = std::move(where); }
    void setGroupby(Groupby&& groupby) { groupby_ = std::move(groupby); }
    void setOrderby(OrderBy&& orderby) { orderby_ = std::move(orderby); }

    // The result predicate's name for a top-level query, the alias of a subquery.
    std::string getAlias() const { return alias_; }
    void setAlias(const std::string& alias) { alias_ = alias; }
    // The COPY ... TO target; empty when the query is not exported.
    std::string& getExportPath() { return exportPath_; }
    const std::string& getExportPath() const { return exportPath_; }
    void setExportPath(std::string&& path) { exportPath_ = std::move(path); }
    std::unordered_map<std::string, Value>& getExportNamedParameters() { return exportNamedParameters_; }
    const std::unordered_map<std::string, Value>& getExportNamedParameters() const { return exportNamedParameters_; }
    void setExportNamedParameters(std::unordered_map<std::string, Value>&& parameters) {
        exportNamedParameters_ = std::move(parameters);
    }
    // The LIMIT, meaningful when hasLimit(): LIMIT 0 asks for no rows.
    uint64 getLimit() const { return limit_; }
    bool hasLimit() const { return hasLimit_; }
    void setLimit(uint64 limit) {
        limit_ = limit;
        hasLimit_ = true;
    }
    void clearLimit() {
        limit_ = 0;
        hasLimit_ = false;
    }

    bool containsAggregations() const { return select_.containsAggregations(); }
    uint64 getNumAggregations() const { return select_.getNumAggregations(); }
    // SELECT columns, then WHERE columns, then one entry per GROUP BY item; subqueries are not entered.
    std::vector<QualifiedName> getQualifiedNames() const;
    void clearGroupBy() { groupby_.clear(); }
    void clearOrderBy() { orderby_.clear(); }
    void clearWhere() { where_.clear(); }
    // Empties FROM, WHERE and SELECT; GROUP BY, ORDER BY, alias, export and limit stay.
    void clear();
    std::string toString() const;

private:
    Select select_;
    From from_;
    Where where_;
    Groupby groupby_;
    OrderBy orderby_;
    std::string alias_;
    std::string exportPath_;
    std::unordered_map<std::string, Value> exportNamedParameters_;
    uint64 limit_ = 0;
    bool hasLimit_ = false;
};

} // namespace orvane::sql
