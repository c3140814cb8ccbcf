#include <gtest/gtest.h>

#include <sstream>

#include "arithmetic_random_cells.hpp"
#include "arithmetic_reference.hpp"
#include "core/exception.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/arithmetic_messages.hpp"
#include "operations/arithmetic/arithmetic_operations.hpp"

namespace orvane::arithmetic_test {
namespace {

constexpr uint64 SEED = 0x5eed0a417;

using Entry = void (*)(Vector&, Vector&, Vector&, uint64);

Entry entryOf(Operation op) {
    switch (op) {
    case Operation::SUM: return &VectorOperations::sum;
    case Operation::DIFFERENCE: return &VectorOperations::difference;
    case Operation::PRODUCT: return &VectorOperations::dot;
    case Operation::QUOTIENT: return &VectorOperations::division;
    case Operation::REMAINDER: return &VectorOperations::modulo;
    case Operation::BITWISE_AND: return &VectorOperations::lAnd;
    }
    return nullptr;
}

std::vector<LogicalType> operandTypes() {
    return {LogicalTypeId::TINYINT,  LogicalTypeId::SMALLINT, LogicalTypeId::INTEGER,  LogicalTypeId::BIGINT,
            LogicalTypeId::UTINYINT, LogicalTypeId::USMALLINT, LogicalTypeId::UINTEGER, LogicalTypeId::UBIGINT,
            LogicalTypeId::FLOAT,    LogicalTypeId::DOUBLE,   decimalType(4, 1),       decimalType(9, 3),
            decimalType(18, 6)};
}

std::vector<LogicalType> resultTypes() {
    return {LogicalTypeId::TINYINT,  LogicalTypeId::SMALLINT, LogicalTypeId::INTEGER,  LogicalTypeId::BIGINT,
            LogicalTypeId::UTINYINT, LogicalTypeId::USMALLINT, LogicalTypeId::UINTEGER, LogicalTypeId::UBIGINT,
            LogicalTypeId::FLOAT,    LogicalTypeId::DOUBLE,   decimalType(4, 2),       decimalType(9, 3),
            decimalType(18, 0),      decimalType(18, 6)};
}

// One operand of a random shape and row count: SEQUENCE only for plain integer types and small
// counts, whose values then stay within every integer type.
struct RandomOperand {
    Shape shape;
    std::vector<Cell> cells;
};

RandomOperand randomOperand(RandomCells& random, const LogicalType& type, uint64 count) {
    const PhysicalType storage = type.getPhysicalType();
    const bool sequenceAllowed =
        !isFloatingStorage(storage) && type.id() != LogicalTypeId::DECIMAL && count >= 2 && count <= 100;
    RandomOperand operand;
    operand.shape = static_cast<Shape>(random.below(sequenceAllowed ? 4 : 3));
    const uint64 rows = std::max<uint64>(count, 1);
    if (operand.shape == Shape::CONSTANT) {
        operand.cells.assign(rows, random.valueOrNull(storage));
    } else if (operand.shape == Shape::SEQUENCE) {
        const int128 start = static_cast<int128>(random.below(11));
        const int128 increment = static_cast<int128>(random.below(2));
        for (uint64 row = 0; row < rows; row++) {
            Cell cell;
            cell.integer = start + increment * static_cast<int128>(row);
            operand.cells.push_back(cell);
        }
    } else {
        for (uint64 row = 0; row < rows; row++) {
            operand.cells.push_back(random.valueOrNull(storage));
        }
    }
    return operand;
}

uint64 randomCount(RandomCells& random) {
    static const uint64 counts[] = {0, 1, 3, 17, 64, 100, 1500};
    const uint64 pick = random.below(40);
    return pick < 6 ? counts[pick] : pick == 6 ? counts[6] : 1 + random.below(80);
}

std::string describe(Operation op, const LogicalType& left, const RandomOperand& l, const LogicalType& right,
                     const RandomOperand& r, const LogicalType& result, uint64 count, uint64 row) {
    std::ostringstream text;
    text << "seed " << SEED << ": " << operationName(op) << "(" << typeName(left) << " " << shapeName(l.shape) << " "
         << cellText(l.cells[row], left.getPhysicalType()) << ", " << typeName(right) << " " << shapeName(r.shape) << " "
         << cellText(r.cells[row], right.getPhysicalType()) << ") into " << typeName(result) << ", count " << count
         << ", row " << row;
    return text.str();
}

// One call of op on random operands of the three types, every row checked against the
// reference; returns the number of rows that differ.
int checkTriple(RandomCells& random, Operation op, const LogicalType& leftType, const LogicalType& rightType,
                const LogicalType& resultType) {
    const uint64 count = randomCount(random);
    RandomOperand l = randomOperand(random, leftType, count);
    RandomOperand r = randomOperand(random, rightType, count);
    Vector left = makeOperand(leftType, l.cells, l.shape);
    Vector right = makeOperand(rightType, r.cells, r.shape);
    Vector result(resultType, std::max<uint64>(count, 1));
    if (op == Operation::BITWISE_AND && isFloatingStorage(resultType.getPhysicalType())) {
        EXPECT_THROW(entryOf(op)(left, right, result, count), NotImplementedException);
        return 0;
    }
    entryOf(op)(left, right, result, count);
    const bool constant = l.shape == Shape::CONSTANT && r.shape == Shape::CONSTANT;
    EXPECT_EQ(result.getVectorType(), constant ? VectorType::CONSTANT : VectorType::FLAT)
        << describe(op, leftType, l, rightType, r, resultType, count, 0);
    int failures = 0;
    for (uint64 row = 0; row < (constant ? 1 : count) && failures < 3; row++) {
        const Cell expected = expectedCell(op, {l.cells[row], leftType.getPhysicalType(), leftType.decimalScale()},
                                           {r.cells[row], rightType.getPhysicalType(), rightType.decimalScale()},
                                           resultType);
        const Cell actual = resultCell(result, row);
        if (!sameCell(expected, actual, resultType.getPhysicalType())) {
            failures++;
            ADD_FAILURE() << describe(op, leftType, l, rightType, r, resultType, count, row) << ": expected "
                          << cellText(expected, resultType.getPhysicalType()) << ", got "
                          << cellText(actual, resultType.getPhysicalType());
        }
    }
    return failures;
}

TEST(ArithmeticRandomized, EveryTypeTripleMatchesTheExactReference) {
    RandomCells random(SEED);
    int failures = 0;
    for (int round = 0; round < 3 && failures < 20; round++) {
        for (Operation op : {Operation::SUM, Operation::DIFFERENCE, Operation::PRODUCT, Operation::QUOTIENT,
                             Operation::REMAINDER, Operation::BITWISE_AND}) {
            for (const LogicalType& leftType : operandTypes()) {
                for (const LogicalType& rightType : operandTypes()) {
                    for (const LogicalType& resultType : resultTypes()) {
                        failures += checkTriple(random, op, leftType, rightType, resultType);
                    }
                }
            }
        }
    }
}

TEST(ArithmeticRandomized, NegationMatchesTheExactReference) {
    RandomCells random(SEED + 1);
    const std::vector<LogicalType> inputs = {
        LogicalTypeId::TINYINT,  LogicalTypeId::SMALLINT, LogicalTypeId::INTEGER,  LogicalTypeId::BIGINT,
        LogicalTypeId::UTINYINT, LogicalTypeId::USMALLINT, LogicalTypeId::UINTEGER, LogicalTypeId::UBIGINT,
        LogicalTypeId::FLOAT,    LogicalTypeId::DOUBLE,   decimalType(9, 3)};
    const std::vector<LogicalType> results = {LogicalTypeId::TINYINT, LogicalTypeId::SMALLINT, LogicalTypeId::INTEGER,
                                              LogicalTypeId::BIGINT,  LogicalTypeId::FLOAT,    LogicalTypeId::DOUBLE,
                                              decimalType(9, 3)};
    int failures = 0;
    for (int round = 0; round < 8; round++) {
        for (const LogicalType& inputType : inputs) {
            for (const LogicalType& resultType : results) {
                const uint64 count = randomCount(random);
                RandomOperand in = randomOperand(random, inputType, count);
                Vector input = makeOperand(inputType, in.cells, in.shape);
                Vector result(resultType, std::max<uint64>(count, 1));
                VectorOperations::negate(input, result, count);
                const bool constant = in.shape == Shape::CONSTANT;
                ASSERT_EQ(result.getVectorType(), constant ? VectorType::CONSTANT : VectorType::FLAT);
                const uint64 rows = constant ? 1 : count;
                for (uint64 row = 0; row < rows && failures < 20; row++) {
                    const Cell expected = expectedNegation({in.cells[row], inputType.getPhysicalType(), 0},
                                                           resultType.getPhysicalType());
                    const Cell actual = resultCell(result, row);
                    if (!sameCell(expected, actual, resultType.getPhysicalType())) {
                        failures++;
                        ADD_FAILURE() << "seed " << SEED + 1 << ": negate " << typeName(inputType) << " "
                                      << shapeName(in.shape) << " "
                                      << cellText(in.cells[row], inputType.getPhysicalType()) << " into "
                                      << typeName(resultType) << ", count " << count << ", row " << row
                                      << ": expected " << cellText(expected, resultType.getPhysicalType()) << ", got "
                                      << cellText(actual, resultType.getPhysicalType());
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace orvane::arithmetic_test
