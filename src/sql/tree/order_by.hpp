#pragma once

#include <string>
#include <vector>

#include "core/col_modifier.hpp"
#include "sql/tree/select.hpp"

namespace orvane::sql {

// ORDER BY entries; each names a SELECT item by its position.
class OrderBy {
public:
    void addColModifier(const ColModifier& modifier) { colModifiers_.push_back(modifier); }
    std::vector<ColModifier>& getColModifiers() { return colModifiers_; }
    const std::vector<ColModifier>& getColModifiers() const { return colModifiers_; }
    bool empty() const { return colModifiers_.empty(); }
    void clear() { colModifiers_.clear(); }
    // Every modifier's column must be a position of the given SELECT list.
    std::string toString(const Select& select) const;

private:
    std::vector<ColModifier> colModifiers_;
};

} // namespace orvane::sql
