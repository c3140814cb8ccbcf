#include "sql/translation/sql_to_datalog.hpp"

#include "sql/translation/datalog_generator.hpp"
#include "sql/translation/sql_query.hpp"
#include "sql/translation/sql_query_normalizer.hpp"

namespace orvane::sql {

std::vector<Rule> SqlToDatalog::sqlToDatalog(SQLStatement& statement, bool& failed, std::string& error) {
    SQLQuery query(statement, catalog_);
    SqlQueryNormalizer normalizer(query);
    normalizer.normalize();
    if (!normalizer.error.empty()) {
        failed = true;
        error = normalizer.error;
        return {};
    }
    DatalogGenerator generator(query);
    generator.generate();
    if (!generator.error.empty()) {
        failed = true;
        error = generator.error;
        return {};
    }
    return std::move(generator.rules);
}

} // namespace orvane::sql
