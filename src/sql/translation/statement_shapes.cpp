#include "sql/translation/statement_shapes.hpp"

namespace orvane::sql {

bool isColumnReference(const ValuePrimary& primary) {
    return !primary.isSubExpr() && !primary.isIsConstant() && !primary.getQualifier().columnName.empty();
}

bool isCountStar(const SQLStatement& statement, uint64 position) {
    return statement.getSelect().getAggFunctions()[position] == AggregateFunctionType::COUNT &&
           statement.getSelect().getItems()[position].toString(false) == "*";
}

} // namespace orvane::sql
