#pragma once

#include <string>
#include <vector>

#include "parser/atom.hpp"
#include "sql/translation/name_set.hpp"
#include "sql/translation/sql_query.hpp"
#include "sql/tree/where.hpp"

namespace orvane::sql {

// A conjunction of clauses, each the disjunction of its atoms.
using Clause = std::vector<Atom>;
using ClauseList = std::vector<Clause>;

// Turns a WHERE list into body atoms through its conjunctive normal form (AND binds tighter
// than OR): LIKE atoms first, then one atom per clause, several comparisons of a clause
// joined into one OR-builtin. Subqueries add their auxiliary rules to `result`. Nothing is
// appended when `error` gets set.
void generateBinopAtoms(std::vector<Atom>& body, Where& where, SQLQuery& query, TranslationResult& result,
                        std::string& error);
ClauseList whereItemsToCnf(Where& where, bool grouped, std::vector<Atom>& extra, SQLQuery& query,
                           TranslationResult& result, std::string& error);
ClauseList whereItemToCnf(WhereItem& item, bool grouped, std::vector<Atom>& extra, SQLQuery& query,
                          TranslationResult& result, std::string& error);
// The OR of two conjunctions: every clause of the first joined with every clause of the second.
ClauseList distributeBinopAtoms(const ClauseList& left, const ClauseList& right);
// NOT IN gives one inequality per value, IN one equality or the OR-builtin of all of them.
ClauseList inListToCnf(const InPredicate& condition);

// The one later FROM table all variables of the atom belong to, or empty when the atom stays
// in the query's rule.
std::string getAtomPushdownTarget(const Atom& atom, const TableColumns& pushdown);
// Renames the variables c.alias to the plain column names c that the table's sourcing rule uses.
void convertToSourcingRuleVars(Atom& atom, const std::string& alias, const NameSet& columns);

} // namespace orvane::sql
