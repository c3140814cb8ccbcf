#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "sql/translation/name_set.hpp"
#include "sql/translation/sql_query.hpp"
#include "sql/tree/sql_statement.hpp"

namespace orvane::sql {

// Makes a parsed statement ready for generation, in four passes run in this order: every
// table and statement gets an alias and every column reference the alias of its table;
// SELECT * is expanded; GROUP BY is checked; the column sets are pruned to the used columns.
// Each pass handles the FROM subqueries before the statement; WHERE subqueries are left to
// their own translation. Refusals are recorded in `error`, never thrown.
class SqlQueryNormalizer {
public:
    static constexpr const char* QUERY_RESULT_PRED_NAME = "query";
    static constexpr const char* POSITIONAL_COLUMN_PREFIX = "COL_";

    explicit SqlQueryNormalizer(SQLQuery& query) : query_(query) {}

    // The tables of an enclosing query that a WHERE subquery may refer to; the map must
    // outlive the passes.
    void setOuterColumnsMap(const TableColumns& outer) { outerColumns_ = &outer; }
    // All four passes over the context's statement.
    void normalize();

    void assignAliasesAndCollectColumns(SQLStatement& statement, bool isTop);
    void expandSelectStars(SQLStatement& statement);
    void validateGroupBy(SQLStatement& statement);
    void removeUnusedCols(SQLStatement& statement);

    std::string error;

private:
    // Column name to the aliases of the tables that have such a column, in registration order.
    using ColumnOwners = std::unordered_map<std::string, std::vector<std::string>>;

    // The column names of one FROM item, with its alias assigned; empty on a refusal.
    std::vector<std::string> fromItemColumns(FromItem& item);
    std::vector<std::string> getColsFromExtTable(FromItem& item);
    // Qualifies an unqualified column by its only owner; checks a written qualifier against
    // the visible tables.
    void fillQTable(ValuePrimary& primary, ColumnOwners& owners, const NameSet& localAliases);
    void fillQTable(ValueExpr& expression, ColumnOwners& owners, const NameSet& localAliases);
    void fillWhere(Where& where, ColumnOwners& owners, const NameSet& localAliases);
    // Two SELECT items of different values may not share a name.
    void refuseSharedAliases(const SQLStatement& statement);
    bool isVisibleColumn(const QualifiedName& name, const NameSet& localAliases) const;

    SQLQuery& query_;
    const TableColumns* outerColumns_ = nullptr;
};

// Every (column, alias) pair of the tables in the statement's FROM clause: FROM items first,
// then FROM subqueries, each table's columns in their set order.
std::vector<QualifiedName> getAllQualifiedNames(const SQLStatement& statement, const TableColumns& tables);

} // namespace orvane::sql
