#include "parser/sql_statement_builder.hpp"

#include <memory>

#include "core/string_utils.hpp"
#include "parser/atom.hpp"
#include "core/col_modifier.hpp"
#include "parser/parser_messages.hpp"
#include "parser/program_terms.hpp"

namespace orvane {

namespace msg = parser_messages;

namespace {

// Whether the path ends in the extension, compared in lower case.
bool hasExtension(const std::string& path, const std::string& extension) {
    return path.size() >= extension.size() &&
           StringUtils::lower(path.substr(path.size() - extension.size())) == extension;
}

} // namespace

SqlStatementBuilder::SqlStatementBuilder(Binop& comparison, std::vector<Term>& terms, ExternalCall& external,
                                         RuleDirectives& directives, BuildError& error)
    : comparison_(comparison), terms_(terms), external_(external), directives_(directives), error_(error) {}

sql::SQLStatement& SqlStatementBuilder::getSqlStatement() {
    if (statements_.empty()) {
        statements_.emplace_back();
    }
    return statements_.front();
}

void SqlStatementBuilder::discardPending() {
    primaries_.clear();
    inValues_.clear();
    alias_.clear();
    addExpr_.clear();
    mulExpr_.clear();
    parenStack_.clear();
    fromItems_.clear();
    predicate_ = sql::Predicate();
    statements_.clear();
    savedPredicates_.clear();
    copyPath_.clear();
    tableName_.clear();
    predicateArity_ = -1;
    predicateColumns_.clear();
    whereGroups_.clear();
    sql_ = false;
    inSelectList_ = false;
}

sql::ValuePrimary SqlStatementBuilder::popPrimary() {
    if (primaries_.empty()) {
        error_.record(msg::SQL_EXPRESSION_MISMATCH);
        return sql::ValuePrimary(Value::null());
    }
    sql::ValuePrimary primary = std::move(primaries_.back());
    primaries_.pop_back();
    return primary;
}

void SqlStatementBuilder::extendChain(sql::ValueExpr& chain, char op) {
    if (chain.getOperators().empty()) {
        sql::ValuePrimary right = popPrimary();
        chain.addValuePrimary(popPrimary());
        chain.addValuePrimary(std::move(right));
    } else {
        chain.addValuePrimary(popPrimary());
    }
    chain.addOperator(getCharOperator(op));
}

sql::ValueExpr SqlStatementBuilder::takeValueExpr() {
    sql::ValueExpr value;
    if (!addExpr_.getValues().empty()) {
        value = std::move(addExpr_);
    } else {
        value.addValuePrimary(popPrimary());
    }
    addExpr_.clear();
    return value;
}

void SqlStatementBuilder::onSQLStart() {
    if (error_.seen) {
        return;
    }
    sql_ = true;
    if (statements_.empty()) {
        whereGroups_.clear();
    } else {
        savedPredicates_.emplace_back(predicate_, comparison_);
    }
    statements_.emplace_back();
    inSelectList_ = true;
}

void SqlStatementBuilder::onSQLSelect() { inSelectList_ = false; }

void SqlStatementBuilder::onSQLValue(const char* text) {
    if (error_.seen) {
        return;
    }
    auto value = program_terms::sqlValueFromText(text);
    if (!value) {
        error_.record(msg::numberOutOfRange(text));
        return;
    }
    primaries_.emplace_back(std::move(*value));
}

void SqlStatementBuilder::onSQLQualifiedName(const char* name, const char* qualifier) {
    if (error_.seen) {
        return;
    }
    if (std::string(name) == "*") {
        primaries_.emplace_back(Value("*"));
        return;
    }
    primaries_.emplace_back(sql::QualifiedName{name, qualifier == nullptr ? "" : qualifier});
}

void SqlStatementBuilder::onSQLMulTerm(char op) {
    if (error_.seen) {
        return;
    }
    extendChain(mulExpr_, op);
}

void SqlStatementBuilder::onSQLFinalizeMulExpr() {
    if (error_.seen || mulExpr_.getOperators().empty()) {
        return;
    }
    primaries_.emplace_back(std::move(mulExpr_));
    mulExpr_.clear();
}

void SqlStatementBuilder::onSQLAddTerm(char op) {
    if (error_.seen) {
        return;
    }
    extendChain(addExpr_, op);
}

void SqlStatementBuilder::onSQLParenOpen() {
    if (error_.seen) {
        return;
    }
    parenStack_.emplace_back(std::move(addExpr_), std::move(mulExpr_));
    addExpr_.clear();
    mulExpr_.clear();
}

void SqlStatementBuilder::onSQLParenClose() {
    if (error_.seen) {
        return;
    }
    if (parenStack_.empty()) {
        error_.record(msg::SQL_EXPRESSION_MISMATCH);
        return;
    }
    if (!addExpr_.getOperators().empty()) {
        primaries_.emplace_back(std::move(addExpr_));
    }
    addExpr_ = std::move(parenStack_.back().first);
    mulExpr_ = std::move(parenStack_.back().second);
    parenStack_.pop_back();
}

void SqlStatementBuilder::onSQLAlias(const char* name) {
    if (error_.seen) {
        return;
    }
    alias_ = name;
}

void SqlStatementBuilder::onSQLSelectItem() {
    if (error_.seen) {
        return;
    }
    sql::Select& select = top().getSelect();
    if (select.getAggFunctions().size() > select.getItems().size() + 1) {
        error_.record(msg::SQL_SEVERAL_AGGREGATES_IN_ITEM);
        return;
    }
    sql::ValueExpr item = takeValueExpr();
    if (!alias_.empty()) {
        item.setAlias(alias_);
    }
    select.addItem(std::move(item));
    alias_.clear();
}

void SqlStatementBuilder::onSQLAggregateFunction(const char* name) {
    if (error_.seen) {
        return;
    }
    if (!inSelectList_) {
        error_.record(msg::SQL_AGGREGATE_OUTSIDE_SELECT);
        return;
    }
    top().getSelect().addAggFunction(Atom::getAggFunction(StringUtils::lower(name).c_str()));
}

void SqlStatementBuilder::onSQLTableRef(const char* name) {
    if (error_.seen) {
        return;
    }
    tableName_ = name;
}

void SqlStatementBuilder::onSQLPredicateArity(const char* text) {
    if (error_.seen) {
        return;
    }
    auto arity = program_terms::int32FromText(text);
    if (!arity) {
        error_.record(msg::arityOutOfRange(text));
        return;
    }
    predicateArity_ = *arity;
}

void SqlStatementBuilder::onSQLPredicateColumn(const char* name) {
    if (error_.seen) {
        return;
    }
    predicateColumns_.emplace_back(name);
}

void SqlStatementBuilder::onSQLPredicateFromItem() {
    if (error_.seen) {
        return;
    }
    sql::FromItem item(tableName_, predicateArity_, std::move(predicateColumns_));
    item.setAlias(alias_);
    top().getFrom().addItem(std::move(item));
    tableName_.clear();
    predicateArity_ = -1;
    predicateColumns_.clear();
    alias_.clear();
}

void SqlStatementBuilder::addFromItem(const std::string& functionName) {
    fromItems_.emplace_back(std::move(external_.inputValues), functionName, std::move(external_.namedParameters));
    external_.reset();
}

void SqlStatementBuilder::onSQLExtTableName(const char* name) {
    if (error_.seen) {
        return;
    }
    if (!external_.readNamedParameters(terms_, error_)) {
        return;
    }
    terms_.clear();
    addFromItem(std::string("&") + name);
}

void SqlStatementBuilder::onSQLExtTableNameString(const char* text) {
    if (error_.seen) {
        return;
    }
    std::string path(text);
    StringUtils::removeQuote(path);
    std::string function;
    if (hasExtension(path, ".csv")) {
        function = "&read_csv";
    } else if (hasExtension(path, ".parquet")) {
        function = "&read_parquet";
    } else {
        error_.record(msg::unsupportedExternalTable(path));
        return;
    }
    terms_.clear();
    external_.reset();
    external_.inputValues.emplace_back(std::move(path));
    addFromItem(function);
}

void SqlStatementBuilder::onSQLExtTable() {
    if (error_.seen) {
        return;
    }
    if (!alias_.empty() && !fromItems_.empty()) {
        fromItems_.back().setAlias(alias_);
    }
    alias_.clear();
    for (sql::FromItem& item : fromItems_) {
        top().getFrom().addItem(std::move(item));
    }
    fromItems_.clear();
}

void SqlStatementBuilder::onSQLSubQuery() {
    if (error_.seen) {
        return;
    }
    if (statements_.size() < 2 || savedPredicates_.empty()) {
        error_.record(msg::FROM_SUBQUERY_MISMATCH);
        return;
    }
    sql::SQLStatement subquery = std::move(statements_.back());
    statements_.pop_back();
    savedPredicates_.pop_back();
    top().getFrom().addSubqueries(std::move(subquery), alias_);
    alias_.clear();
}

void SqlStatementBuilder::onSQLPredicateValueExpr() {
    if (error_.seen) {
        return;
    }
    predicate_.setValue1(takeValueExpr());
}

void SqlStatementBuilder::onSQLPredicateValueExprOp() {
    if (error_.seen) {
        return;
    }
    predicate_.setValue2(takeValueExpr());
    predicate_.setOp(static_cast<sql::SQLBinop>(comparison_));
}

void SqlStatementBuilder::onSQLLikePredicate() {
    if (error_.seen) {
        return;
    }
    predicate_.setValue2(takeValueExpr());
    predicate_.setOp(sql::SQLBinop::LIKE);
}

void SqlStatementBuilder::onSQLIsNullPredicate(bool negated) {
    if (error_.seen) {
        return;
    }
    predicate_.setValue2(sql::ValueExpr());
    predicate_.setOp(negated ? sql::SQLBinop::IS_NOT_NULL : sql::SQLBinop::IS_NULL);
    top().getWhere().addItem(predicate_);
}

void SqlStatementBuilder::onSQLPredicate() {
    if (error_.seen) {
        return;
    }
    top().getWhere().addItem(predicate_);
}

void SqlStatementBuilder::onSQLOperatorCondition(const char* op) {
    if (error_.seen) {
        return;
    }
    top().getWhere().addOperator(sql::Where::getOp(op));
}

void SqlStatementBuilder::onSQLWhereGroupBegin() {
    if (error_.seen) {
        return;
    }
    whereGroups_.push_back(std::move(top().getWhere()));
    top().getWhere().clear();
}

void SqlStatementBuilder::onSQLWhereGroupEnd() {
    if (error_.seen) {
        return;
    }
    if (whereGroups_.empty()) {
        error_.record(msg::WHERE_GROUP_MISMATCH);
        return;
    }
    sql::Where group = std::move(top().getWhere());
    top().getWhere() = std::move(whereGroups_.back());
    whereGroups_.pop_back();
    top().getWhere().addGroup(sql::WhereGroup(std::move(group)));
}

void SqlStatementBuilder::onSQLInListValue() {
    if (error_.seen) {
        return;
    }
    inValues_.push_back(takeValueExpr());
}

void SqlStatementBuilder::onSQLInListPredicate(bool negated) {
    if (error_.seen) {
        return;
    }
    sql::InPredicate condition;
    condition.negated = negated;
    condition.expr = predicate_.getValue1();
    condition.inList = std::move(inValues_);
    inValues_.clear();
    top().getWhere().addInPredicate(std::move(condition));
}

bool SqlStatementBuilder::closeConditionSubquery(sql::Predicate& saved, Binop& comparison,
                                                 std::unique_ptr<sql::SQLStatement>& subquery) {
    if (statements_.size() < 2 || savedPredicates_.empty()) {
        return false;
    }
    saved = std::move(savedPredicates_.back().first);
    comparison = savedPredicates_.back().second;
    savedPredicates_.pop_back();
    subquery = std::make_unique<sql::SQLStatement>(std::move(statements_.back()));
    statements_.pop_back();
    return true;
}

void SqlStatementBuilder::onSQLInSubqueryPredicate(bool negated) {
    if (error_.seen) {
        return;
    }
    sql::Predicate saved;
    Binop comparison = Binop::NONE;
    sql::InPredicate condition;
    if (!closeConditionSubquery(saved, comparison, condition.subquery)) {
        error_.record(msg::IN_SUBQUERY_MISMATCH);
        return;
    }
    condition.negated = negated;
    condition.expr = std::move(saved.getValue1());
    top().getWhere().addInPredicate(std::move(condition));
}

void SqlStatementBuilder::onSQLWhereSubqueryPredicate() {
    if (error_.seen) {
        return;
    }
    sql::Predicate saved;
    Binop comparison = Binop::NONE;
    sql::SubqueryPredicate condition;
    if (!closeConditionSubquery(saved, comparison, condition.subquery)) {
        error_.record(msg::WHERE_SUBQUERY_MISMATCH);
        return;
    }
    condition.op = static_cast<sql::SQLBinop>(comparison);
    condition.expr = std::move(saved.getValue1());
    top().getWhere().addSubqueryPredicate(std::move(condition));
}

void SqlStatementBuilder::onSQLGroupByItem() {
    if (error_.seen) {
        return;
    }
    sql::ValueExpr item = takeValueExpr();
    alias_.clear();
    top().getGroupby().addItem(std::move(item));
}

void SqlStatementBuilder::onSqlOrderModifier(const char* modifier) {
    if (error_.seen) {
        return;
    }
    const uint8 kind = modifier == nullptr ? ColModifier::ASCENDING : RuleDirectives::parseOrderModifier(modifier);
    directives_.pendingOrderKinds().push_back(kind);
}

void SqlStatementBuilder::onSqlOrderCol() {
    if (error_.seen) {
        return;
    }
    const sql::QualifiedName column = popPrimary().getQualifier();
    const std::string name =
        column.tableQualifier.empty() ? column.columnName : column.tableQualifier + "." + column.columnName;
    const std::vector<sql::ValueExpr>& items = top().getSelect().getItems();
    bool found = false;
    uint64 position = 0;
    for (uint64 i = 0; i < items.size() && !found; i++) {
        const std::string text = items[i].toString(true);
        if (text == "*") {
            found = true;
        } else if ((!items[i].getAlias().empty() && items[i].getAlias() == name) || text == name) {
            found = true;
            position = i;
        }
    }
    if (!found) {
        error_.record(msg::orderVariableNotInSelect(name));
        return;
    }
    std::vector<uint8>& kinds = directives_.pendingOrderKinds();
    const uint8 kind = kinds.empty() ? ColModifier::ASCENDING : kinds.back();
    if (!kinds.empty()) {
        kinds.pop_back();
    }
    top().getOrderby().addColModifier(ColModifier(kind, position));
}

void SqlStatementBuilder::onSQLLimit(const char* text) {
    if (error_.seen) {
        return;
    }
    directives_.parseLimitDirective(text, error_);
    if (error_.seen) {
        return;
    }
    // LIMIT 0 is kept: it asks for no rows.
    const int64 limit = directives_.takeLimit();
    top().setLimit(static_cast<uint64>(limit));
    if (top().getOrderby().empty()) {
        top().getOrderby().addColModifier(ColModifier(ColModifier::ASCENDING, 0));
    }
}

void SqlStatementBuilder::onSQLTopLevelAlias() {
    if (error_.seen) {
        return;
    }
    getSqlStatement().setAlias(alias_);
    alias_.clear();
}

void SqlStatementBuilder::onSQLCopyTo(const char* text) {
    if (error_.seen) {
        return;
    }
    copyPath_ = text;
    StringUtils::removeQuote(copyPath_);
}

void SqlStatementBuilder::onSQLCopy() {
    if (error_.seen) {
        return;
    }
    if (!external_.readNamedParameters(terms_, error_)) {
        return;
    }
    terms_.clear();
    top().setExportPath(std::move(copyPath_));
    top().setExportNamedParameters(std::move(external_.namedParameters));
    copyPath_.clear();
    external_.reset();
}

} // namespace orvane
