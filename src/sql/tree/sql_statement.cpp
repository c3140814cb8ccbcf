#include "sql/tree/sql_statement.hpp"

namespace orvane::sql {

std::vector<QualifiedName> SQLStatement::getQualifiedNames() const {
    std::vector<QualifiedName> names = select_.getQualifiedNames();
    for (auto&& more : {where_.getQualifiedNames(), groupby_.getQualifiedNames()}) {
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

void SQLStatement::clear() {
    from_.clear();
    where_.clear();
    select_.clear();
}

std::string SQLStatement::toString() const {
    std::string text = select_.toString() + "\n";
    text += from_.toString() + "\n";
    text += where_.toString() + "\n";
    text += groupby_.toString() + "\n";
    text += orderby_.toString(select_) + "\n";
    if (hasLimit_) {
        text += "\n LIMIT " + std::to_string(limit_) + "\n";
    }
    if (exportPath_.empty()) {
        return text;
    }
    std::string parameters;
    bool first = true;
    for (const auto& [name, value] : exportNamedParameters_) {
        parameters += (first ? "" : ", ") + name + "=" + value.toString();
        first = false;
    }
    return "COPY ( " + text + " ) " + " TO '" + exportPath_ + "' (" + parameters + ")";
}

} // namespace orvane::sql
