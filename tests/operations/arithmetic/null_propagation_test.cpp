#include "arithmetic_case_runner.hpp"
#include "operations/arithmetic/arithmetic_operations.hpp"

namespace orvane::arithmetic_test {
namespace {

Vector flatWithNulls(uint64 count, const std::vector<uint64>& nullRows) {
    Vector vector(LogicalTypeId::INTEGER, count);
    for (uint64 row : nullRows) {
        vector.validity().setInvalid(row);
    }
    return vector;
}

Vector constant(bool isNull, bool withWords) {
    Vector vector(LogicalTypeId::INTEGER, 1);
    vector.setVectorType(VectorType::CONSTANT);
    if (withWords) {
        vector.validity().ensureWritable(1);
    }
    if (isNull) {
        vector.validity().setInvalid(0);
    }
    return vector;
}

std::vector<uint64> nullRowsOf(const Vector& result, uint64 count) {
    std::vector<uint64> rows;
    for (uint64 row = 0; row < count; row++) {
        if (!result.validity().rowIsValid(row)) {
            rows.push_back(row);
        }
    }
    return rows;
}

TEST(MergeNulls, OperandNullRowsBecomeResultNullRows) {
    Vector left = flatWithNulls(1024, {3, 70});
    Vector right = flatWithNulls(1024, {70, 1000});
    Vector result(LogicalTypeId::INTEGER, 1024);
    VectorOperations::mergeNulls(left, right, result, 1024);
    EXPECT_EQ(result.validity().wordCount(), 16u);
    EXPECT_EQ(nullRowsOf(result, 1024), (std::vector<uint64>{3, 70, 1000}));
}

TEST(MergeNulls, WordsAreAllocatedOnlyForANullRow) {
    Vector result(LogicalTypeId::INTEGER, 1024);
    Vector validWords = flatWithNulls(1024, {900});
    // No operand has words.
    Vector plainLeft(LogicalTypeId::INTEGER, 8);
    Vector plainRight(LogicalTypeId::INTEGER, 8);
    VectorOperations::mergeNulls(plainLeft, plainRight, result, 8);
    EXPECT_FALSE(result.validity().hasWords());
    // Words without a NULL row below the count.
    VectorOperations::mergeNulls(validWords, plainRight, result, 8);
    EXPECT_FALSE(result.validity().hasWords());
    // A count of 0.
    Vector nullLeft = flatWithNulls(8, {0});
    VectorOperations::mergeNulls(nullLeft, plainRight, result, 0);
    EXPECT_FALSE(result.validity().hasWords());
    // Two valid CONSTANT operands, one with words.
    Vector constantResult(LogicalTypeId::INTEGER, 1);
    constantResult.setVectorType(VectorType::CONSTANT);
    Vector validConstant = constant(false, true);
    Vector otherConstant = constant(false, false);
    VectorOperations::mergeNulls(validConstant, otherConstant, constantResult, 5);
    EXPECT_FALSE(constantResult.validity().hasWords());
}

TEST(MergeNulls, ConstantAndDictionaryOperands) {
    Vector flat(LogicalTypeId::INTEGER, 5);
    Vector nullConstant = constant(true, false);
    Vector result(LogicalTypeId::INTEGER, 5);
    VectorOperations::mergeNulls(flat, nullConstant, result, 5);
    EXPECT_EQ(nullRowsOf(result, 5), (std::vector<uint64>{0, 1, 2, 3, 4}));

    Vector constantResult(LogicalTypeId::INTEGER, 1);
    constantResult.setVectorType(VectorType::CONSTANT);
    Vector validConstant = constant(false, false);
    VectorOperations::mergeNulls(validConstant, nullConstant, constantResult, 5);
    EXPECT_FALSE(constantResult.rowIsValid(0));

    // Dictionary row 2 names the NULL child row 0.
    Vector dictionary = flatWithNulls(4, {0});
    SelectionVector sel(4);
    for (uint64 row = 0; row < 4; row++) {
        sel.setIndex(row, row == 2 ? 0 : 3);
    }
    dictionary.slice(sel, 4);
    Vector plain(LogicalTypeId::INTEGER, 4);
    Vector dictionaryResult(LogicalTypeId::INTEGER, 4);
    VectorOperations::mergeNulls(plain, dictionary, dictionaryResult, 4);
    EXPECT_EQ(nullRowsOf(dictionaryResult, 4), (std::vector<uint64>{2}));
}

TEST(MergeNulls, AnyRowCount) {
    Vector left = flatWithNulls(1500, {1499});
    Vector right(LogicalTypeId::INTEGER, 1500);
    Vector result(LogicalTypeId::INTEGER, 1500);
    VectorOperations::mergeNulls(left, right, result, 1500);
    EXPECT_EQ(result.validity().wordCount(), 24u);
    EXPECT_EQ(nullRowsOf(result, 1500), (std::vector<uint64>{1499}));

    Vector input = flatWithNulls(1500, {7, 1400});
    Vector unaryResult(LogicalTypeId::INTEGER, 1500);
    VectorOperations::mergeUnaryNulls(input, unaryResult, 1500);
    EXPECT_EQ(nullRowsOf(unaryResult, 1500), (std::vector<uint64>{7, 1400}));
}

// Kernels hand any row count through: no block of 1024 rows is assumed.
TEST(ArithmeticRowCounts, KernelsServeMoreThanOneVectorOfRows) {
    const uint64 count = 5000;
    std::vector<Cell> dividends;
    std::vector<Cell> divisors;
    for (uint64 row = 0; row < count; row++) {
        dividends.push_back(integerCell(static_cast<int128>(row) * 3));
        divisors.push_back(integerCell(row % 7 == 0 ? 0 : static_cast<int128>(row % 7)));
    }
    dividends[4000].null = true;
    Vector left = makeOperand(LogicalTypeId::BIGINT, dividends, Shape::DICTIONARY);
    Vector right = makeOperand(LogicalTypeId::INTEGER, divisors, Shape::FLAT);
    Vector result(LogicalTypeId::BIGINT, count);
    VectorOperations::division(left, right, result, count);
    for (uint64 row = 0; row < count; row++) {
        const Cell cell = resultCell(result, row);
        if (row == 4000 || row % 7 == 0) {
            ASSERT_TRUE(cell.null) << row;
        } else {
            ASSERT_FALSE(cell.null) << row;
            ASSERT_EQ(cell.integer, static_cast<int128>(row * 3 / (row % 7))) << row;
        }
    }
    Vector constantRight = makeOperand(LogicalTypeId::BIGINT, {integerCell(10)}, Shape::CONSTANT);
    Vector sums(LogicalTypeId::DOUBLE, count);
    VectorOperations::sum(left, constantRight, sums, count);
    EXPECT_EQ(resultCell(sums, 4999).floating, 4999.0 * 3 + 10);
    EXPECT_TRUE(resultCell(sums, 4000).null);
}

} // namespace
} // namespace orvane::arithmetic_test
