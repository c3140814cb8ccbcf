#include "execution/operators/expression.hpp"

#include <utility>

#include "core/common_type.hpp"
#include "core/error_handler.hpp"
#include "core/type_widening.hpp"
#include "core/vector_operations.hpp"
#include "execution/operators/expression_messages.hpp"
#include "operations/arithmetic/arithmetic_operations.hpp"
#include "operations/comparison/comparisons.hpp"

namespace orvane {

namespace {

bool bindsTight(Operator op) {
    return op == Operator::DIVISION || op == Operator::MULTIPLICATION || op == Operator::MODULO;
}

// The type of one arithmetic step. A difference of unsigned values can be negative, so it is
// computed in a signed type, as the longer chains do by negating the subtrahend.
LogicalType stepType(const LogicalType& left, const LogicalType& right, Operator op) {
    LogicalType type = getBumpedLogicalType(getCommonType(left, right, op));
    if (op == Operator::SUBTRACTION && isUnsigned(type)) {
        type = getSignedBumpedType(type);
    }
    return type;
}

// The type a subtrahend is negated into.
LogicalType negatedType(const LogicalType& type) {
    return isUnsigned(type) ? getSignedBumpedType(type) : type;
}

// The first column and a blank, then each operator with a blank and its right column.
std::string sideToString(const Operands& side) {
    if (side.columns.empty()) {
        return {};
    }
    std::string text = std::to_string(side.columns[0]) + " ";
    for (uint64 i = 0; i < side.operators.size() && i + 1 < side.columns.size(); i++) {
        text += getOperatorChar(side.operators[i]);
        text += " " + std::to_string(side.columns[i + 1]);
    }
    return text;
}

bool sideIsValid(const Operands& side) {
    return !side.columns.empty() && side.columns.size() == side.operators.size() + 1;
}

} // namespace

void executeOperator(Vector& left, Vector& right, Vector& result, uint64 count, Operator op) {
    switch (op) {
    case Operator::ADDITION: VectorOperations::sum(left, right, result, count); return;
    case Operator::SUBTRACTION: VectorOperations::difference(left, right, result, count); return;
    case Operator::DIVISION: VectorOperations::division(left, right, result, count); return;
    case Operator::MULTIPLICATION: VectorOperations::dot(left, right, result, count); return;
    case Operator::MODULO: VectorOperations::modulo(left, right, result, count); return;
    default: ErrorHandler::errorNotImplemented(OPERATOR_NOT_IMPLEMENTED_ERROR);
    }
}

Expression::Expression(Binop binop, const Operands& left, const Operands& right)
    : binop(binop), left(left), right(right) {}

Expression::Expression(Binop binop, std::vector<uint64>& leftColumns, std::vector<Operator>& leftOperators,
                       std::vector<uint64>& rightColumns, std::vector<Operator>& rightOperators)
    : binop(binop), left{std::move(leftColumns), std::move(leftOperators)},
      right{std::move(rightColumns), std::move(rightOperators)} {
    leftColumns.clear();
    leftOperators.clear();
    rightColumns.clear();
    rightOperators.clear();
}

Expression::Expression(Expression&& other) noexcept
    : binop(other.binop), left(std::move(other.left)), right(std::move(other.right)) {
    other.left = {};
    other.right = {};
}

Expression& Expression::operator=(const Expression& other) {
    if (this != &other) {
        binop = other.binop;
        left = other.left;
        right = other.right;
    }
    return *this;
}

Expression& Expression::operator=(Expression&& other) noexcept {
    if (this != &other) {
        binop = other.binop;
        left = std::move(other.left);
        right = std::move(other.right);
        other.left = {};
        other.right = {};
    }
    return *this;
}

Expression Expression::generateExpression(Binop binop, uint64 leftColumn, uint64 rightColumn) {
    return Expression(binop, Operands{{leftColumn}, {}}, Operands{{rightColumn}, {}});
}

bool Expression::verify() const {
    return sideIsValid(left) && sideIsValid(right);
}

std::string Expression::toString() const {
    return sideToString(left) + " " + getBinopStr(binop) + " " + sideToString(right);
}

Vector Expression::executeOperands(std::vector<Vector>& vectors, const Operands& operands, uint64 count,
                                   LogicalType resultType) {
    const auto& columns = operands.columns;
    const auto& operators = operands.operators;
    // A plan that lost an operand must fail here, not read past the input.
    if (!sideIsValid(operands)) {
        ErrorHandler::errorGeneric(MALFORMED_OPERANDS_ERROR);
    }
    for (uint64 column : columns) {
        if (column >= vectors.size()) {
            ErrorHandler::errorGeneric(missingOperandError(column, vectors.size()));
        }
    }
    if (operators.empty()) {
        return Vector(vectors[columns[0]]);
    }
    if (operators.size() == 1) {
        Vector& first = vectors[columns[0]];
        Vector& second = vectors[columns[1]];
        if (resultType.id() == LogicalTypeId::UNKNOWN) {
            resultType = stepType(first.getType(), second.getType(), operators[0]);
        }
        Vector result(resultType);
        executeOperator(first, second, result, count, operators[0]);
        return result;
    }

    Vector term(vectors[columns[0]]);
    Vector accumulator(term.getType(), true, true);
    for (uint64 i = 0; i < operators.size(); i++) {
        Vector& next = vectors[columns[i + 1]];
        const Operator op = operators[i];
        if (bindsTight(op)) {
            Vector product(getBumpedLogicalType(getCommonType(term.getType(), next.getType(), op)));
            executeOperator(term, next, product, count, op);
            term = std::move(product);
            continue;
        }
        Vector sum(getBumpedLogicalType(getCommonType(accumulator.getType(), term.getType(), op)));
        VectorOperations::sum(accumulator, term, sum, count);
        accumulator = std::move(sum);
        if (op == Operator::SUBTRACTION) {
            Vector negated(negatedType(next.getType()));
            VectorOperations::negate(next, negated, count);
            term = std::move(negated);
        } else {
            term = Vector(next);
        }
    }
    if (resultType.id() == LogicalTypeId::UNKNOWN) {
        resultType = getBumpedLogicalType(getCommonType(accumulator.getType(), term.getType(), Operator::ADDITION));
    }
    Vector result(resultType);
    VectorOperations::sum(accumulator, term, result, count);
    return result;
}

LogicalType Expression::getResultType(const std::vector<LogicalType>& types, const std::vector<Operator>& operators) {
    if (types.empty()) {
        return LogicalTypeId::UNKNOWN;
    }
    if (types.size() == 1) {
        return types[0];
    }
    if (types.size() == 2) {
        return stepType(types[0], types[1], operators[0]);
    }
    LogicalType accumulator = types[0];
    LogicalType term = types[0];
    for (uint64 i = 0; i < operators.size(); i++) {
        const Operator op = operators[i];
        if (bindsTight(op)) {
            term = getBumpedLogicalType(getCommonType(term, types[i + 1], op));
            continue;
        }
        accumulator = getBumpedLogicalType(getCommonType(accumulator, term, op));
        term = op == Operator::SUBTRACTION ? negatedType(types[i + 1]) : types[i + 1];
    }
    return getBumpedLogicalType(getCommonType(accumulator, term, Operator::ADDITION));
}

uint64 Expression::executeBinop(Vector& left, Vector& right, SelectionVector& trueSelection, uint64 count) const {
    return compare(left, right, nullptr, count, &trueSelection, nullptr, nullptr);
}

uint64 Expression::executeBinop(Vector& left, Vector& right, SelectionVector& selection, uint64 count,
                                SelectionVector& trueSelection, SelectionVector& falseSelection,
                                uint64& falseCount) const {
    return compare(left, right, &selection, count, &trueSelection, &falseSelection, &falseCount);
}

uint64 Expression::compare(Vector& left, Vector& right, const SelectionVector* selection, uint64 count,
                           SelectionVector* trueSelection, SelectionVector* falseSelection,
                           uint64* falseCount) const {
    // Each entry has a form with and a form without the false outputs.
    const bool split = falseSelection != nullptr;
    switch (binop) {
    case Binop::EQUAL:
        return split ? VectorOperations::equals(left, right, selection, count, trueSelection, falseSelection, *falseCount)
                     : VectorOperations::equals(left, right, selection, count, trueSelection);
    case Binop::UNEQUAL:
        return split ? VectorOperations::notEquals(left, right, selection, count, trueSelection, falseSelection,
                                                   *falseCount)
                     : VectorOperations::notEquals(left, right, selection, count, trueSelection);
    case Binop::LESS:
        return split ? VectorOperations::lessThan(left, right, selection, count, trueSelection, falseSelection,
                                                  *falseCount)
                     : VectorOperations::lessThan(left, right, selection, count, trueSelection);
    case Binop::GREATER:
        return split ? VectorOperations::greaterThan(left, right, selection, count, trueSelection, falseSelection,
                                                     *falseCount)
                     : VectorOperations::greaterThan(left, right, selection, count, trueSelection);
    case Binop::LESS_OR_EQUAL:
        return split ? VectorOperations::lessThanEquals(left, right, selection, count, trueSelection,
                                                        falseSelection, *falseCount)
                     : VectorOperations::lessThanEquals(left, right, selection, count, trueSelection);
    case Binop::GREATER_OR_EQUAL:
        return split ? VectorOperations::greaterThanEquals(left, right, selection, count, trueSelection,
                                                           falseSelection, *falseCount)
                     : VectorOperations::greaterThanEquals(left, right, selection, count, trueSelection);
    case Binop::IS_NULL:
        return split ? VectorOperations::isNull(left, selection, count, trueSelection, falseSelection, *falseCount)
                     : VectorOperations::isNull(left, selection, count, trueSelection);
    case Binop::IS_NOT_NULL:
        return split ? VectorOperations::isNotNull(left, selection, count, trueSelection, falseSelection, *falseCount)
                     : VectorOperations::isNotNull(left, selection, count, trueSelection);
    default: ErrorHandler::errorNotImplemented(BINOP_NOT_IMPLEMENTED_ERROR);
    }
}

} // namespace orvane
