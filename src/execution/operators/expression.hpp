#pragma once

#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "core/types.hpp"
#include "core/vector.hpp"

namespace orvane {

// An arithmetic chain over the columns of one chunk: columns[0] operators[0] columns[1] ...
// Division, multiplication and remainder bind tighter than addition and subtraction; each
// level runs left to right. A valid chain has one more column than operators.
struct Operands {
    std::vector<uint64> columns;
    std::vector<Operator> operators;
};

// left op right element-wise for rows 0 .. count - 1 into result, whose type the caller set.
void executeOperator(Vector& left, Vector& right, Vector& result, uint64 count, Operator op);

// A comparison or assignment between two chains. Never changed after construction, so one
// expression may be evaluated by several threads at once.
class Expression {
public:
    Expression(Binop binop, const Operands& left, const Operands& right);
    // Takes the four lists over.
    Expression(Binop binop, std::vector<uint64>& leftColumns, std::vector<Operator>& leftOperators,
               std::vector<uint64>& rightColumns, std::vector<Operator>& rightOperators);
    Expression(const Expression& other) = default;
    Expression(Expression&& other) noexcept;
    Expression& operator=(const Expression& other);
    Expression& operator=(Expression&& other) noexcept;

    static Expression generateExpression(Binop binop, uint64 leftColumn, uint64 rightColumn);

    // Both sides hold at least one column and one more column than operators.
    bool verify() const;
    std::string toString() const;

    // The chain over the chunk's vectors for rows 0 .. count - 1. resultType UNKNOWN derives
    // the type; a single column is referenced, not copied, and keeps its own type.
    static Vector executeOperands(std::vector<Vector>& vectors, const Operands& operands, uint64 count,
                                  LogicalType resultType);
    // The type executeOperands derives for a chain of columns of these types.
    static LogicalType getResultType(const std::vector<LogicalType>& types, const std::vector<Operator>& operators);

    // Rows 0 .. count - 1 for which the condition holds, into trueSelection; their number.
    uint64 executeBinop(Vector& left, Vector& right, SelectionVector& trueSelection, uint64 count) const;
    // The count rows listed in selection split into passing and failing, in selection order.
    uint64 executeBinop(Vector& left, Vector& right, SelectionVector& selection, uint64 count,
                        SelectionVector& trueSelection, SelectionVector& falseSelection, uint64& falseCount) const;

    Binop binop;
    Operands left;
    Operands right;

private:
    uint64 compare(Vector& left, Vector& right, const SelectionVector* selection, uint64 count,
                   SelectionVector* trueSelection, SelectionVector* falseSelection, uint64* falseCount) const;
};

} // namespace orvane
