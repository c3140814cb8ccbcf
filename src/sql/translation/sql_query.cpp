#include "sql/translation/sql_query.hpp"

namespace orvane::sql {

std::string SQLQuery::helperPredicateName(const std::string& alias) {
    auto found = helperNames_.find(alias);
    if (found != helperNames_.end()) {
        return found->second;
    }
    return helperNames_.emplace(alias, generatePredicateName()).first->second;
}

} // namespace orvane::sql
