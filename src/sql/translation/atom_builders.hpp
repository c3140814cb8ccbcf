#pragma once

#include <optional>
#include <string>
#include <vector>

#include "parser/atom.hpp"
#include "parser/term.hpp"
#include "sql/translation/sql_query.hpp"
#include "sql/tree/sql_statement.hpp"

namespace orvane::sql {

// The small builders of the translation: terms from expressions, comparison, null-test and
// LIKE atoms, and the atoms that read the tables of a FROM clause.

// Column c of table t becomes the variable c.t, a constant its value, a chain of operands one
// arithmetic term in written order (nesting gives precedence).
Term generateTermFromValueExpr(const ValueExpr& expression);
// The text that identifies a head term: a variable's name, a string constant's characters,
// empty for any other constant.
std::string termText(const Term& term);

// The builtin comparing (or, with ASSIGN, assigning) two terms.
Atom builtinAtom(Term&& left, Term&& right, Binop op);
// A fresh variable V, with the assignment V = value appended to the body.
Term assignToFreshVariable(Term&& value, std::vector<Atom>& body, SQLQuery& query);

Atom generateBuiltinFromPredCondition(const Predicate& condition);
Atom generateIsNullAtom(const Predicate& condition, bool negated);
// "&like" over the left side with the constant pattern; nothing (and the error set) when the
// pattern is not one constant.
std::optional<Atom> generateLikeAtom(const Predicate& condition, std::string& error);

// The table's atom over its columns, with "_" for the columns the query does not use.
Atom generatePredicateTableAtom(FromItem& item, SQLQuery& query);
// The external atom of a table read in the query's own rule; records in the item which
// column each variable reads ("columns_mapping").
Atom generateFirstExtAtomFromTable(FromItem& item, SQLQuery& query);
// Appends the sourcing rule alias(c1, ...) :- &f(...) of a later external table, whose
// variables are the plain column names.
void generateRuleForExtAtom(FromItem& item, SQLQuery& query, TranslationResult& result);
// The atom over the sourcing rule's predicate, position by position like its head.
Atom generateAtomFromTable(const std::string& alias, SQLQuery& query);
// The atom of one FROM item at the given position, sourcing rule included; nothing for an item
// of another kind.
std::optional<Atom> generateFromItemAtom(FromItem& item, bool first, SQLQuery& query, TranslationResult& result);
// The atom over a FROM subquery's result: one variable item-alias.subquery-alias per item.
Atom generateSubqueryAtom(const SQLStatement& subquery, SQLQuery& query);

// Clauses of atoms become body atoms: one atom as it is, several as one OR-builtin.
void appendClauses(std::vector<std::vector<Atom>>& clauses, std::vector<Atom>& body);

} // namespace orvane::sql
