#include "sql/translation/name_set.hpp"

#include <algorithm>

namespace orvane::sql {

bool NameSet::insert(const std::string& name) {
    if (!index_.insert(name).second) {
        return false;
    }
    names_.push_back(name);
    return true;
}

void NameSet::erase(const std::string& name) {
    if (index_.erase(name) == 0) {
        return;
    }
    names_.erase(std::find(names_.begin(), names_.end(), name));
}

NameSet& TableColumns::operator[](const std::string& alias) {
    auto found = index_.find(alias);
    if (found != index_.end()) {
        return entries_[found->second].second;
    }
    index_.emplace(alias, entries_.size());
    entries_.emplace_back(alias, NameSet());
    return entries_.back().second;
}

} // namespace orvane::sql
