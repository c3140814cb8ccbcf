#include "sql/tree/from.hpp"

#include "sql/tree/sql_statement.hpp"

namespace orvane::sql {

From::From() = default;
From::From(const From& other) = default;
From::From(From&& other) noexcept = default;
From& From::operator=(const From& other) = default;
From& From::operator=(From&& other) noexcept = default;
From::~From() = default;

void From::addSubqueries(SQLStatement&& statement, const std::string& alias) {
    statement.setAlias(alias);
    subQueries_.push_back(std::move(statement));
}

std::string From::toString() const {
    std::string text = "FROM ";
    bool first = true;
    auto separate = [&]() {
        if (!first) {
            text += ", ";
        }
        first = false;
    };
    for (const auto& item : items_) {
        separate();
        text += item.toString();
    }
    for (const auto& subquery : subQueries_) {
        separate();
        text += "( " + subquery.toString() + ") ";
        if (!subquery.getAlias().empty()) {
            text += " AS " + subquery.getAlias();
        }
    }
    return text;
}

} // namespace orvane::sql
