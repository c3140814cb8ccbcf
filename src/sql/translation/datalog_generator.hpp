#pragma once

#include <map>
#include <string>
#include <vector>

#include "parser/rule.hpp"
#include "sql/translation/name_set.hpp"
#include "sql/translation/sql_query.hpp"
#include "sql/tree/sql_statement.hpp"

namespace orvane::sql {

// SELECT position to the variables that item aggregates, in SELECT order.
using AggregatedItems = std::map<uint64, std::vector<std::string>>;

// Appends the rules of one normalized statement to `result`: sourcing rules of its later
// external tables, the rules of its FROM and WHERE subqueries, aggregate pre-rules, then its
// own rule. A refusal is recorded in result.error.
void generateRules(SQLStatement& statement, SQLQuery& query, TranslationResult& result);

// The aggregating rule of a statement whose plain rule (head and body) is given: one
// aggregate atom that holds the body, grouped by the grouping variables. Pre-rules that the
// aggregate reads are appended to preRules. `identityVariables` are aggregated beside the
// values, before "#ID", so that every joined table takes part in a row's identity.
Rule generateAggRules(const NameSet& groupingVariables, const AggregatedItems& aggregatedItems,
                      const std::vector<std::string>& identityVariables, SQLQuery& query, SQLStatement& statement,
                      Rule& rule, const std::string& headName, std::vector<Rule>& preRules);
// ORDER BY and LIMIT become the rule's order modifiers and limit; ORDER BY without LIMIT is
// refused.
void generateOrderRule(const SQLStatement& statement, Rule& rule, std::string& error);
// "&write_csv" for a path ending in ".csv" (any case); otherwise the error is set.
std::string getExternalFunction(const std::string& path, std::string& error);

// Generates every rule of the context's statement and settles which predicates are visible.
class DatalogGenerator : public TranslationResult {
public:
    explicit DatalogGenerator(SQLQuery& query) : query_(query) {}

    void generate();
    // Appends the rule that writes the query's result to the statement's export path.
    void generateExportRule(SQLStatement& statement);

private:
    SQLQuery& query_;
};

} // namespace orvane::sql
