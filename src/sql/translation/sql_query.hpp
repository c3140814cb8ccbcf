#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"
#include "parser/rule.hpp"
#include "sql/translation/name_set.hpp"
#include "sql/translation/sql_catalog.hpp"
#include "sql/tree/sql_statement.hpp"

namespace orvane::sql {

// The translation context of one statement: the root statement, the columns the translation
// uses of every table alias, and the one counter behind every generated name.
class SQLQuery {
public:
    static constexpr const char* ID_VAR = "#ID";
    static constexpr const char* PREDICATE_PREFIX = "#p_";
    static constexpr const char* VARIABLE_PREFIX = "#V";

    SQLQuery(SQLStatement& statement, SqlCatalog& catalog) : statement(statement), catalog(catalog) {}

    // "#p_" and the counter, which then moves on.
    std::string generatePredicateName() { return PREDICATE_PREFIX + std::to_string(nameCounter++); }
    // "#V" and the same counter.
    std::string generateVarName() { return VARIABLE_PREFIX + std::to_string(nameCounter++); }
    // The variable of a column of a table alias: price.t for the column price of t.
    static std::string getVariableName(const std::string& alias, const std::string& column) {
        return column + "." + alias;
    }
    // Whether the variable has the form column.alias for this alias.
    static bool isVariableOf(const std::string& variable, const std::string& alias) {
        return variable.size() > alias.size() + 1 && variable.ends_with("." + alias);
    }
    // The internal predicate that holds the rows of a table alias (a later external table, a
    // FROM subquery): drawn once per alias. An alias is only a lookup key, so a user predicate
    // of the same name is never written into.
    std::string helperPredicateName(const std::string& alias);
    // Whether the alias has such a predicate already.
    bool hasHelperPredicate(const std::string& alias) const { return helperNames_.count(alias) != 0; }

    SQLStatement& statement;
    SqlCatalog& catalog;
    TableColumns tableColumns;
    uint64 nameCounter = 0;

private:
    std::unordered_map<std::string, std::string> helperNames_;
};

// Generated rules in generation order, and the first refusal (empty when none).
struct TranslationResult {
    std::vector<Rule> rules;
    std::string error;
};

} // namespace orvane::sql
