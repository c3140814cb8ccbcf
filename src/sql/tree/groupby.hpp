#pragma once

#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "sql/tree/value_expr.hpp"

namespace orvane::sql {

class Groupby {
public:
    void addItem(ValueExpr&& item) { items_.push_back(std::move(item)); }
    std::vector<ValueExpr>& getItems() { return items_; }
    const std::vector<ValueExpr>& getItems() const { return items_; }
    bool isEmpty() const { return items_.empty(); }
    // Exactly one entry per item: the name of its first operand (empty for a constant or a
    // sub-expression), so that entry i can be written back with setQualifiedNames(name, i).
    std::vector<QualifiedName> getQualifiedNames() const;
    void setQualifiedNames(const QualifiedName& name, uint64 index);
    void clear() { items_.clear(); }
    std::string toString() const;

private:
    std::vector<ValueExpr> items_;
};

} // namespace orvane::sql
