#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "execution/operators/expression_messages.hpp"
#include "execution/operators/physical_expression.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType INTEGER(LogicalTypeId::INTEGER);
const LogicalType UINTEGER(LogicalTypeId::UINTEGER);

Operands column(uint64 index) { return Operands{{index}, {}}; }

PipelineResult run(const std::vector<LogicalType>& types, std::vector<Row> rows,
                   std::unique_ptr<PhysicalAtom> expression, const std::vector<LogicalType>& outputTypes) {
    std::vector<std::unique_ptr<PhysicalAtom>> operators;
    operators.push_back(std::move(expression));
    return runPipeline(std::make_unique<RowsSource>(types, std::move(rows)), std::move(operators),
                       outputTypes);
}

std::unique_ptr<PhysicalAtom> filterOf(std::vector<Expression> expressions, const std::vector<LogicalType>& types) {
    return std::make_unique<PhysicalExpression>(expressions, types);
}

// Each row is taken once, by the first expression it satisfies; output is grouped by that one.
TEST(PhysicalExpressionTest, FilterIsOrderedDisjunction) {
    const std::vector<LogicalType> types = {BIGINT, BIGINT};
    // E1: column 0 > column 1 holds for rows 1 and 3; E2 holds for every row.
    std::vector<Expression> expressions;
    expressions.push_back(Expression::generateExpression(Binop::GREATER, 0, 1));
    expressions.push_back(Expression::generateExpression(Binop::EQUAL, 1, 1));
    auto result = run(types, {{Value(int64(1)), Value(int64(5))}, {Value(int64(9)), Value(int64(5))},
                              {Value::null(), Value(int64(5))}, {Value(int64(7)), Value(int64(5))}},
                      filterOf(std::move(expressions), types), types);
    const std::vector<std::string> expected = {"9|5", "7|5", "1|5", "NULL|5"};
    EXPECT_EQ(result.rows, expected);
}

TEST(PhysicalExpressionTest, FilterOverManyChunksWithNulls) {
    const std::vector<LogicalType> types = {BIGINT, BIGINT};
    std::vector<Row> rows;
    std::vector<std::string> expected;
    for (int64 i = 0; i < 2600; i++) {
        const bool isNull = i % 7 == 0;
        rows.push_back({isNull ? Value::null() : Value(i % 100), Value(int64(50))});
        if (!isNull && i % 100 < 50) {
            expected.push_back(std::to_string(i % 100) + "|50");
        }
    }
    std::vector<Expression> expressions;
    expressions.push_back(Expression::generateExpression(Binop::LESS, 0, 1));
    auto result = run(types, rows, filterOf(std::move(expressions), types), types);
    EXPECT_EQ(result.rows, expected);
    for (uint64 size : result.chunkSizes) {
        EXPECT_LE(size, STANDARD_VECTOR_SIZE);
    }
}

// Chunks where every row or no row passes take shortcuts; the rows and their order must stay
// those of the general path, also when a disjunction passes every row out of input order.
TEST(PhysicalExpressionTest, FilterPassingEveryOrNoRow) {
    const std::vector<LogicalType> types = {BIGINT, BIGINT};
    struct Case {
        std::string name;
        Binop first;
        Binop second; // NONE: a single test
        std::vector<int64> firstColumn;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"all pass", Binop::LESS, Binop::NONE, {1, 2, 3}, {"1|10", "2|10", "3|10"}},
        {"none pass", Binop::GREATER, Binop::NONE, {1, 2, 3}, {}},
        {"all pass, regrouped", Binop::GREATER_OR_EQUAL, Binop::LESS, {12, 1, 10}, {"12|10", "10|10", "1|10"}},
    };
    for (const Case& c : cases) {
        std::vector<Row> rows;
        for (int64 value : c.firstColumn) {
            rows.push_back({Value(value), Value(int64(10))});
        }
        std::vector<Expression> expressions;
        expressions.push_back(Expression::generateExpression(c.first, 0, 1));
        if (c.second != Binop::NONE) {
            expressions.push_back(Expression::generateExpression(c.second, 0, 1));
        }
        auto result = run(types, rows, filterOf(std::move(expressions), types), types);
        EXPECT_EQ(result.rows, c.expected) << c.name;
    }
}

// 3 - 5 on UINTEGER columns is -2, not a wrapped-around large number.
TEST(PhysicalExpressionTest, UnsignedDifferenceInFilterIsSigned) {
    const std::vector<LogicalType> types = {UINTEGER, UINTEGER, BIGINT};
    std::vector<Expression> expressions;
    expressions.emplace_back(Binop::LESS, Operands{{0, 1}, {Operator::SUBTRACTION}}, column(2));
    auto result = run(types,
                      {{Value(uint32(3)), Value(uint32(5)), Value(int64(0))},
                       {Value(uint32(8)), Value(uint32(5)), Value(int64(0))}},
                      filterOf(std::move(expressions), types), types);
    EXPECT_EQ(result.rows, std::vector<std::string>{"3|5|0"});
}

TEST(PhysicalExpressionTest, AssignmentWritesTargetColumnInItsType) {
    struct Case {
        const char* title;
        Operands source;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"chain of one operator", Operands{{0, 1}, {Operator::SUBTRACTION}}, {"3|5|-2", "NULL|5|NULL"}},
        {"chain of two operators", Operands{{0, 1, 1}, {Operator::MULTIPLICATION, Operator::ADDITION}},
         {"3|5|20", "NULL|5|NULL"}},
        {"lone column of another type is cast", column(1), {"3|5|5", "NULL|5|5"}},
    };
    const std::vector<LogicalType> types = {INTEGER, INTEGER, BIGINT};
    for (const auto& c : cases) {
        Expression assignment(Binop::ASSIGN, column(2), c.source);
        auto result = run(types, {{Value(int32(3)), Value(int32(5)), Value::null()}, {Value::null(), Value(int32(5)), Value::null()}},
                          std::make_unique<PhysicalExpression>(assignment, types), types);
        EXPECT_EQ(result.rows, c.expected) << c.title;
    }
}

// The sink sees the target column in its declared type, also for a lone source column.
TEST(PhysicalExpressionTest, AssignedColumnHasDeclaredType) {
    const std::vector<LogicalType> types = {INTEGER, BIGINT};
    DataChunk input;
    input.initialize({INTEGER, BIGINT});
    input.setValue(0, 0, Value(int32(4)));
    input.count = 1;
    DataChunk output;
    output.initializeEmpty(types);
    Expression assignment(Binop::ASSIGN, column(1), column(0));
    PhysicalExpression atom(assignment, types);
    ThreadContext thread(nullptr);
    PhysicalAtomState state;
    atom.execute(thread, input, output, state);
    EXPECT_EQ(output.columns[1].getType(), BIGINT);
    EXPECT_EQ(output.getValue(1, 0).getValueUnsafe<int64>(), 4);
    EXPECT_EQ(input.columns[1].getType(), BIGINT);
}

TEST(PhysicalExpressionTest, ConstantAssignmentIsCastToTargetType) {
    const std::vector<LogicalType> types = {BIGINT, INTEGER, BIGINT};
    std::vector<Row> rows;
    for (int64 i = 0; i < 1500; i++) {
        rows.push_back({Value(i), Value::null(), Value::null()});
    }
    Value seven(int64(7));
    Value eight(int64(8));
    std::vector<std::unique_ptr<PhysicalAtom>> operators;
    operators.push_back(std::make_unique<PhysicalExpression>(1, seven, types));
    operators.push_back(std::make_unique<PhysicalExpression>(2, eight, types));
    auto result = runPipeline(std::make_unique<RowsSource>(types, rows), std::move(operators), types);
    ASSERT_EQ(result.rows.size(), 1500u);
    EXPECT_EQ(result.rows[0], "0|7|8");
    EXPECT_EQ(result.rows[1499], "1499|7|8");
}

TEST(PhysicalExpressionTest, EmptyInputEvaluatesNothing) {
    const std::vector<LogicalType> types = {BIGINT, BIGINT};
    DataChunk input;
    input.initialize(types);
    DataChunk output;
    output.initializeEmpty(types);
    // An assignment in a list of filters would raise if it were evaluated.
    std::vector<Expression> expressions;
    expressions.push_back(Expression::generateExpression(Binop::ASSIGN, 0, 1));
    expressions.push_back(Expression::generateExpression(Binop::ASSIGN, 0, 1));
    PhysicalExpression atom(expressions, types);
    ThreadContext thread(nullptr);
    PhysicalAtomState state;
    EXPECT_EQ(atom.execute(thread, input, output, state), AtomResult::DONE);
    EXPECT_EQ(output.count, 0u);
}

TEST(PhysicalExpressionTest, ErrorsReachTheCaller) {
    const std::vector<LogicalType> types = {BIGINT, BIGINT};
    std::vector<Expression> expressions;
    expressions.push_back(Expression::generateExpression(Binop::LESS, 0, 1));
    expressions.push_back(Expression::generateExpression(Binop::ASSIGN, 0, 1));
    const std::string message = raisedMessage([&] {
        run(types, {{Value(int64(2)), Value(int64(1))}}, filterOf(std::move(expressions), types), types);
    });
    EXPECT_EQ(message, BINOP_NOT_IMPLEMENTED_ERROR);
}

TEST(PhysicalExpressionTest, PrintsModeAndExpressions) {
    const std::vector<LogicalType> types = {BIGINT, BIGINT, BIGINT};
    Value seven(int64(7));
    EXPECT_EQ(PhysicalExpression(2, seven, types).toString(), "PHYSICAL_EXPRESSION( 2 = Value(7) )");
    std::vector<Expression> expressions;
    expressions.push_back(Expression::generateExpression(Binop::EQUAL, 0, 1));
    expressions.push_back(Expression(Binop::LESS, Operands{{0, 2}, {Operator::ADDITION}}, column(1)));
    const PhysicalExpression filter(expressions, types);
    EXPECT_EQ(filter.toString(), "PHYSICAL_EXPRESSION( 0  == 1  ), ( 0 + 2 < 1  )");
}

} // namespace
