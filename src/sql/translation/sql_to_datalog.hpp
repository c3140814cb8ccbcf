#pragma once

#include <string>
#include <vector>

#include "parser/rule.hpp"
#include "sql/translation/sql_catalog.hpp"
#include "sql/tree/sql_statement.hpp"

namespace orvane::sql {

// The entry of the SQL translation: one statement in, its Datalog rules out. Auxiliary rules
// come first and have internal "#p_" predicates; the query's own rule names its visible result
// after the statement's alias ("query" without one); an export rule comes last.
class SqlToDatalog {
public:
    explicit SqlToDatalog(SqlCatalog& catalog) : catalog_(catalog) {}

    // The statement is normalized in place. On a refusal `failed` is set, `error` holds the
    // message and no rule is returned; predicates created before the refusal stay.
    std::vector<Rule> sqlToDatalog(SQLStatement& statement, bool& failed, std::string& error);

private:
    SqlCatalog& catalog_;
};

} // namespace orvane::sql
