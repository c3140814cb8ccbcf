#pragma once

#include <optional>
#include <string>
#include <vector>

#include "parser/atom.hpp"
#include "sql/translation/name_set.hpp"
#include "sql/translation/sql_query.hpp"
#include "sql/tree/sql_statement.hpp"
#include "sql/tree/where.hpp"

namespace orvane::sql {

// Subqueries of a WHERE clause become auxiliary rules over fresh internal predicates: a
// scalar subquery an aggregate rule, an IN subquery a plain rule whose head carries the
// selected value. Columns of the enclosing query that the subquery names lead the auxiliary
// predicate's arguments (and group the aggregate). The returned atoms go into the enclosing
// WHERE; nothing is returned when `error` gets set.
std::vector<Atom> generateScalarSubqueryAtoms(SubqueryPredicate& condition, SQLQuery& query, TranslationResult& result,
                                              std::string& error);
std::vector<Atom> generateInSubqueryAtoms(InPredicate& condition, SQLQuery& query, TranslationResult& result,
                                          std::string& error);
// The body atoms of a subquery, normalized in its own context that sees the enclosing
// query's tables.
std::optional<std::vector<Atom>> generateSubqueryBody(SQLStatement& subquery, SQLQuery& query,
                                                      TranslationResult& result, std::string& error);
void validateScalarSubquery(const SQLStatement& subquery, std::string& error);
// The enclosing query's columns that the subquery names (in its WHERE, then in its SELECT
// list), as variables, each once in order of first reference.
std::vector<std::string> getOuterColumns(const SQLStatement& subquery, const TableColumns& outer);

} // namespace orvane::sql
