#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "parser/build_error.hpp"
#include "parser/external_call.hpp"
#include "parser/rule_directives.hpp"
#include "parser/term.hpp"
#include "sql/tree/from_item.hpp"
#include "sql/tree/sql_statement.hpp"
#include "sql/tree/value_expr.hpp"
#include "sql/tree/where.hpp"

namespace orvane {

// Assembles the statement tree of the SQL query after "%@sql" from the SQL parse events. A
// stack machine: operands are pushed as they are reduced, operator events combine them, and
// the event that closes a clause moves the result into the innermost open statement. It
// shares the comparison, the pending terms, the external-call state, the directives and the
// error with the program builder that owns it.
class SqlStatementBuilder {
public:
    SqlStatementBuilder(Binop& comparison, std::vector<Term>& terms, ExternalCall& external,
                        RuleDirectives& directives, BuildError& error);

    void onSQLStart();
    void onSQLSelect();
    void onSQLFrom() {}
    void onSQLWhere() {}
    void onSQLValue(const char* text);
    void onSQLQualifiedName(const char* name, const char* qualifier);
    void onSQLMulTerm(char op);
    void onSQLFinalizeMulExpr();
    void onSQLAddTerm(char op);
    void onSQLParenOpen();
    void onSQLParenClose();
    void onSQLAlias(const char* name);
    void onSQLSelectItem();
    void onSQLAggregateFunction(const char* name);
    void onSQLTableRef(const char* name);
    void onSQLPredicateArity(const char* text);
    void onSQLPredicateColumn(const char* name);
    void onSQLPredicateFromItem();
    void onSQLExtTableName(const char* name);
    void onSQLExtTableNameString(const char* text);
    void onSQLExtTable();
    void onSQLSubQuery();
    void onSQLPredicateValueExpr();
    void onSQLPredicateValueExprOp();
    void onSQLLikePredicate();
    void onSQLIsNullPredicate(bool negated);
    void onSQLPredicate();
    void onSQLOperatorCondition(const char* op);
    void onSQLWhereGroupBegin();
    void onSQLWhereGroupEnd();
    void onSQLInListValue();
    void onSQLInListPredicate(bool negated);
    void onSQLInSubqueryPredicate(bool negated);
    void onSQLWhereSubqueryPredicate();
    void onSQLGroupByItem();
    void onSqlOrderModifier(const char* modifier);
    void onSqlOrderCol();
    void onSQLLimit(const char* text);
    void onSQLTopLevelAlias();
    void onSQLCopyTo(const char* text);
    void onSQLCopy();

    // Drops the statement being assembled.
    void discardPending();

    // True once a SELECT was seen.
    bool isSQL() const { return sql_; }
    // The outermost statement.
    sql::SQLStatement& getSqlStatement();

private:
    // The innermost open statement.
    sql::SQLStatement& top() { return statements_.back(); }
    sql::ValuePrimary popPrimary();
    // Extends a chain by the operator and the operands it needs from the operand stack.
    void extendChain(sql::ValueExpr& chain, char op);
    // The finished value expression: the additive chain when it holds operands, otherwise the
    // top operand alone.
    sql::ValueExpr takeValueExpr();
    void addFromItem(const std::string& functionName);
    // Pops the innermost statement closed as a condition's subquery, with the condition and
    // comparison saved when it started; false when there is none.
    bool closeConditionSubquery(sql::Predicate& saved, Binop& comparison, std::unique_ptr<sql::SQLStatement>& subquery);

    Binop& comparison_;
    std::vector<Term>& terms_;
    ExternalCall& external_;
    RuleDirectives& directives_;
    BuildError& error_;

    std::vector<sql::ValuePrimary> primaries_;
    std::vector<sql::ValueExpr> inValues_;
    std::string alias_;
    sql::ValueExpr addExpr_;
    sql::ValueExpr mulExpr_;
    std::vector<std::pair<sql::ValueExpr, sql::ValueExpr>> parenStack_;
    std::vector<sql::FromItem> fromItems_;
    sql::Predicate predicate_;
    std::vector<sql::SQLStatement> statements_;
    std::vector<std::pair<sql::Predicate, Binop>> savedPredicates_;
    std::string copyPath_;
    std::string tableName_;
    int32 predicateArity_ = -1;
    std::vector<std::string> predicateColumns_;
    std::vector<sql::Where> whereGroups_;
    bool sql_ = false;
    // Aggregate functions belong in the SELECT list, one per item.
    bool inSelectList_ = false;
};

} // namespace orvane
