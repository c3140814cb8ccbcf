#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane::sql {

// A set of names that remembers the order of insertion. Every walk of the translation over
// column sets (star expansion, table atoms, aggregate inputs) uses this order, so the printed
// program and the columns that COUNT(*) picks never depend on hashing.
class NameSet {
public:
    // False when the name was there already.
    bool insert(const std::string& name);
    bool contains(const std::string& name) const { return index_.count(name) != 0; }
    void erase(const std::string& name);
    uint64 size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    const std::vector<std::string>& names() const { return names_; }
    std::vector<std::string>::const_iterator begin() const { return names_.begin(); }
    std::vector<std::string>::const_iterator end() const { return names_.end(); }

private:
    std::vector<std::string> names_;
    std::unordered_set<std::string> index_;
};

// Table alias to the columns the translation uses of it, in the order the aliases were first
// registered.
class TableColumns {
public:
    bool contains(const std::string& alias) const { return index_.count(alias) != 0; }
    // The entry of the alias, created empty (at the end of the order) when missing.
    NameSet& operator[](const std::string& alias);
    // The entry of an alias that is known to be present.
    const NameSet& at(const std::string& alias) const { return entries_[index_.at(alias)].second; }
    NameSet& at(const std::string& alias) { return entries_[index_.at(alias)].second; }
    const std::vector<std::pair<std::string, NameSet>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, NameSet>> entries_;
    std::unordered_map<std::string, uint64> index_;
};

} // namespace orvane::sql
