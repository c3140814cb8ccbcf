#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/vector_operations.hpp"
#include "execution/operators/expression.hpp"
#include "execution/operators/expression_messages.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType UINTEGER(LogicalTypeId::UINTEGER);

// Column vectors of one type holding the given values; a missing value is NULL.
struct Values {
    std::vector<int64> values;
    std::vector<bool> isNull;
};

std::vector<Vector> columnsOf(const LogicalType& type, const std::vector<Values>& columns) {
    std::vector<Vector> vectors;
    for (const auto& column : columns) {
        vectors.emplace_back(type);
        for (uint64 row = 0; row < column.values.size(); row++) {
            if (!column.isNull.empty() && column.isNull[row]) {
                vectors.back().setValue(row, Value::null());
            } else if (type == UINTEGER) {
                vectors.back().setValue(row, Value(static_cast<uint32>(column.values[row])));
            } else {
                vectors.back().setValue(row, Value(column.values[row]));
            }
        }
    }
    return vectors;
}

Operands chain(std::vector<uint64> columns, std::vector<Operator> operators) {
    return Operands{std::move(columns), std::move(operators)};
}

TEST(ExpressionTest, PrintsSidesAndBinop) {
    struct Case {
        Expression expression;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Expression::generateExpression(Binop::EQUAL, 0, 1), "0  == 1 "},
        {Expression(Binop::LESS, chain({0, 2}, {Operator::ADDITION}), chain({1}, {})), "0 + 2 < 1 "},
        {Expression::generateExpression(Binop::LESS_OR_EQUAL, 2, 0), "2  <= 0 "},
        {Expression(Binop::ASSIGN, chain({3}, {}), chain({0, 1, 2}, {Operator::MULTIPLICATION, Operator::MODULO})),
         "3  = 0 * 1% 2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expression.toString(), c.text);
    }
}

TEST(ExpressionTest, VerifyChecksBothSides) {
    EXPECT_TRUE(Expression::generateExpression(Binop::EQUAL, 0, 1).verify());
    EXPECT_FALSE(Expression(Binop::EQUAL, chain({0}, {}), chain({}, {})).verify());
    EXPECT_FALSE(Expression(Binop::EQUAL, chain({0, 1}, {}), chain({2}, {})).verify());
}

TEST(ExpressionTest, CopiesAndMovesOwnTheirLists) {
    Expression original(Binop::LESS, chain({0, 2}, {Operator::ADDITION}), chain({1}, {}));
    Expression copy(original);
    Expression moved(std::move(original));
    EXPECT_TRUE(original.left.columns.empty());
    EXPECT_EQ(copy.toString(), moved.toString());
    moved = moved;
    EXPECT_EQ(moved.toString(), "0 + 2 < 1 ");
}

TEST(ExpressionTest, SingleColumnIsSharedWithItsOwnType) {
    auto vectors = columnsOf(UINTEGER, {{{1, 2, 3}}, {{4, 5, 6}}});
    Vector result = Expression::executeOperands(vectors, chain({1}, {}), 3, LogicalTypeId::DOUBLE);
    EXPECT_EQ(result.getData(), vectors[1].getData());
    EXPECT_EQ(result.getType(), UINTEGER);
}

// A difference of unsigned values may be negative: it is computed in a signed type whether the
// chain has one operator or several, and getResultType agrees without evaluating.
TEST(ExpressionTest, UnsignedSubtractionIsSigned) {
    auto vectors = columnsOf(UINTEGER, {{{3, 10, 0}}, {{5, 4, 4294967295}}, {{2, 2, 1}}});
    struct Case {
        Operands operands;
        std::vector<int64> expected;
    };
    const std::vector<Case> cases = {
        {chain({0, 1}, {Operator::SUBTRACTION}), {-2, 6, -4294967295}},
        {chain({0, 1, 2}, {Operator::SUBTRACTION, Operator::MULTIPLICATION}), {-7, 2, -4294967295}},
    };
    for (const auto& c : cases) {
        Vector result = Expression::executeOperands(vectors, c.operands, 3, LogicalTypeId::UNKNOWN);
        EXPECT_EQ(result.getType(), BIGINT);
        const std::vector<LogicalType> types(c.operands.columns.size(), UINTEGER);
        EXPECT_EQ(Expression::getResultType(types, c.operands.operators).id(),
                  result.getType().id());
        for (uint64 row = 0; row < 3; row++) {
            EXPECT_EQ(result.getValue(row).getValueUnsafe<int64>(), c.expected[row]) << "row " << row;
        }
    }
}

TEST(ExpressionTest, RequestedTypeFixesOnlyTheLastStep) {
    auto vectors = columnsOf(BIGINT, {{{6}}, {{4}}, {{3}}});
    Vector one = Expression::executeOperands(vectors, chain({0, 1}, {Operator::DIVISION}), 1, LogicalTypeId::DOUBLE);
    EXPECT_EQ(one.getType().id(), LogicalTypeId::DOUBLE);
    Vector several = Expression::executeOperands(vectors, chain({0, 1, 2}, {Operator::DIVISION, Operator::ADDITION}),
                                                 1, LogicalTypeId::DOUBLE);
    EXPECT_EQ(several.getType().id(), LogicalTypeId::DOUBLE);
    // 6 / 4 is computed in the integer type before the final addition.
    EXPECT_EQ(several.getValue(0).getValueUnsafe<double>(), 4.0);
    EXPECT_EQ(Expression::getResultType({}, {}).id(), LogicalTypeId::UNKNOWN);
    EXPECT_EQ(Expression::getResultType({UINTEGER}, {}), UINTEGER);
}

// Random chains of +, - and * over BIGINT columns against a naive evaluator with precedence.
TEST(ExpressionTest, RandomChainsMatchReference) {
    const uint32 seed = 20261217;
    std::mt19937 random(seed);
    const uint64 rows = 64;
    const Operator codes[] = {Operator::ADDITION, Operator::SUBTRACTION, Operator::MULTIPLICATION};
    for (int round = 0; round < 200; round++) {
        const uint64 width = 1 + random() % 5;
        std::vector<Values> columns(width);
        for (auto& column : columns) {
            for (uint64 row = 0; row < rows; row++) {
                column.values.push_back(static_cast<int64>(random() % 41) - 20);
                column.isNull.push_back(random() % 10 == 0);
            }
        }
        Operands operands;
        for (uint64 i = 0; i < width; i++) {
            operands.columns.push_back(i);
            if (i > 0) {
                operands.operators.push_back(codes[random() % 3]);
            }
        }
        auto vectors = columnsOf(BIGINT, columns);
        Vector result = Expression::executeOperands(vectors, operands, rows, LogicalTypeId::UNKNOWN);
        std::vector<LogicalType> types(width, BIGINT);
        ASSERT_EQ(result.getType(), Expression::getResultType(types, operands.operators)) << "seed " << seed;
        for (uint64 row = 0; row < rows; row++) {
            bool isNull = false;
            int64 sum = 0;
            int64 term = columns[0].values[row];
            for (uint64 i = 0; i < width; i++) {
                isNull = isNull || columns[i].isNull[row];
                if (i + 1 == width) {
                    break;
                }
                const int64 next = columns[i + 1].values[row];
                switch (operands.operators[i]) {
                case Operator::MULTIPLICATION: term *= next; break;
                case Operator::ADDITION: sum += term; term = next; break;
                default: sum += term; term = -next; break;
                }
            }
            Value value = result.getValue(row);
            ASSERT_EQ(value.isNull(), isNull) << "seed " << seed << " round " << round << " row " << row;
            if (!isNull) {
                ASSERT_EQ(value.getValueUnsafe<int64>(), sum + term) << "seed " << seed << " round " << round;
            }
        }
    }
}

TEST(ExpressionTest, SplitComparisonKeepsSelectionOrder) {
    auto vectors = columnsOf(BIGINT, {{{5, 1, 7, 2, 9}, {false, false, true, false, false}}, {{3, 3, 3, 3, 3}}});
    const Expression greater = Expression::generateExpression(Binop::GREATER, 0, 1);
    SelectionVector selection(5);
    const std::vector<uint64> order = {4, 2, 1, 0, 3};
    for (uint64 i = 0; i < order.size(); i++) {
        selection.setIndex(i, order[i]);
    }
    SelectionVector trueSelection(5);
    SelectionVector falseSelection(5);
    uint64 falseCount = 0;
    const uint64 passed =
        greater.executeBinop(vectors[0], vectors[1], selection, 5, trueSelection, falseSelection, falseCount);
    ASSERT_EQ(passed, 2u);
    ASSERT_EQ(falseCount, 3u);
    EXPECT_EQ(trueSelection.getIndex(0), 4u);
    EXPECT_EQ(trueSelection.getIndex(1), 0u);
    // Row 2 is NULL and so never passes.
    EXPECT_EQ(falseSelection.getIndex(0), 2u);
    EXPECT_EQ(falseSelection.getIndex(1), 1u);
    EXPECT_EQ(falseSelection.getIndex(2), 3u);

    const Expression isNull = Expression::generateExpression(Binop::IS_NULL, 0, 1);
    Vector unrelated(LogicalTypeId::STRING, false, false);
    EXPECT_EQ(isNull.executeBinop(vectors[0], unrelated, trueSelection, 5), 1u);
    EXPECT_EQ(trueSelection.getIndex(0), 2u);
}

TEST(ExpressionTest, UnknownCodesRaiseNotImplemented) {
    auto vectors = columnsOf(BIGINT, {{{1}}, {{2}}});
    SelectionVector trueSelection(1);
    for (Binop binop : {Binop::NONE, Binop::ASSIGN}) {
        const Expression expression = Expression::generateExpression(binop, 0, 1);
        EXPECT_EQ(raisedMessage([&] { expression.executeBinop(vectors[0], vectors[1], trueSelection, 1); }),
                  BINOP_NOT_IMPLEMENTED_ERROR);
    }
    Vector result(BIGINT);
    EXPECT_EQ(raisedMessage([&] { executeOperator(vectors[0], vectors[1], result, 1, Operator::NONE); }),
              OPERATOR_NOT_IMPLEMENTED_ERROR);
}

TEST(ExpressionTest, MissingOperandIsRefusedNotRead) {
    auto vectors = columnsOf(BIGINT, {{{1}}, {{2}}});
    struct Case {
        Operands operands;
        std::string message;
    };
    const std::vector<Case> cases = {
        {chain({2}, {}), missingOperandError(2, 2)},
        {chain({0, 5}, {Operator::ADDITION}), missingOperandError(5, 2)},
        {chain({0, 1, 7}, {Operator::ADDITION, Operator::MULTIPLICATION}), missingOperandError(7, 2)},
        {chain({}, {}), MALFORMED_OPERANDS_ERROR},
        {chain({0}, {Operator::ADDITION}), MALFORMED_OPERANDS_ERROR},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(raisedMessage([&] { Expression::executeOperands(vectors, c.operands, 1, LogicalTypeId::UNKNOWN); }),
                  c.message);
    }
}

TEST(ExpressionTest, IntegerDividedByAWideScaleDecimalUnderDefaultTyping) {
    // The quotient takes DECIMAL(18,10): the dividend is scaled by 10^20 on the way.
    std::vector<Vector> vectors;
    vectors.emplace_back(LogicalType(LogicalTypeId::INTEGER));
    vectors.emplace_back(LogicalType::createDecimal(18, 10));
    vectors[0].setValue(0, Value(int32(3)));
    reinterpret_cast<int64*>(vectors[1].getData())[0] = 20000000000; // 2.0000000000
    Vector result = Expression::executeOperands(vectors, chain({0, 1}, {Operator::DIVISION}), 1,
                                                LogicalTypeId::UNKNOWN);
    ASSERT_EQ(result.getType().id(), LogicalTypeId::DECIMAL);
    EXPECT_EQ(result.getType().decimalScale(), 10);
    EXPECT_EQ(reinterpret_cast<const int64*>(result.getData())[0], 15000000000);
}

} // namespace
