#pragma once

#include <string>
#include <vector>

#include "sql/tree/from_item.hpp"

namespace orvane::sql {

class SQLStatement;

// The FROM clause: its items and its aliased subqueries, each carrying its alias as its own.
class From {
public:
    From();
    From(const From& other);
    From(From&& other) noexcept;
    From& operator=(const From& other);
    From& operator=(From&& other) noexcept;
    ~From();

    void addItem(FromItem&& item) { items_.push_back(std::move(item)); }
    // Gives the statement the alias, then appends it.
    void addSubqueries(SQLStatement&& statement, const std::string& alias);
    std::vector<FromItem>& getItems() { return items_; }
    const std::vector<FromItem>& getItems() const { return items_; }
    std::vector<SQLStatement>& getSubQueries() { return subQueries_; }
    const std::vector<SQLStatement>& getSubQueries() const { return subQueries_; }
    // Removes the items; the subqueries stay.
    void clear() { items_.clear(); }
    std::string toString() const;

private:
    std::vector<FromItem> items_;
    std::vector<SQLStatement> subQueries_;
};

} // namespace orvane::sql
