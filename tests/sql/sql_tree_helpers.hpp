#pragma once

#include <string>
#include <vector>

#include "sql/tree/sql_statement.hpp"

// Small builders that keep the statement-tree tests readable.
namespace orvane::sql::testing {

inline ValuePrimary col(const char* column, const char* table = "") {
    return ValuePrimary(QualifiedName{column, table});
}

inline ValuePrimary constant(Value value) {
    return ValuePrimary(std::move(value));
}

inline ValueExpr expr(std::vector<ValuePrimary> operands, std::vector<Operator> operators = {},
                      const std::string& alias = "") {
    ValueExpr result;
    for (auto& operand : operands) {
        result.addValuePrimary(std::move(operand));
    }
    for (auto op : operators) {
        result.addOperator(op);
    }
    result.setAlias(alias);
    return result;
}

inline ValuePrimary sub(ValueExpr expression) {
    return ValuePrimary(std::move(expression));
}

inline Predicate condition(ValueExpr left, SQLBinop op, ValueExpr right = {}) {
    Predicate result;
    result.setValue1(std::move(left));
    result.setOp(op);
    result.setValue2(std::move(right));
    return result;
}

inline InPredicate inList(ValueExpr tested, std::vector<ValueExpr> values, bool negated = false) {
    InPredicate result;
    result.negated = negated;
    result.expr = std::move(tested);
    result.inList = std::move(values);
    return result;
}

// SELECT <column> FROM <predicate>
inline SQLStatement simpleQuery(const char* column, const char* predicate) {
    SQLStatement statement;
    statement.getSelect().addItem(expr({col(column)}));
    statement.getFrom().addItem(FromItem(predicate, -1, {}));
    return statement;
}

} // namespace orvane::sql::testing
