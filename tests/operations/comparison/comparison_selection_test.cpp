#include <gtest/gtest.h>

#include "comparison_vectors.hpp"
#include "core/vector_operations.hpp"
#include "operations/comparison/comparisons.hpp"
#include "split_check.hpp"

namespace orvane::comparison_test {

namespace {

std::vector<Value> integers(std::initializer_list<int32> values) {
    return std::vector<Value>(values.begin(), values.end());
}

// count rows holding row % modulo, with the rows listed NULL.
Vector integerColumn(uint64 count, int32 modulo, const std::vector<uint64>& nullRows = {}) {
    Vector vector(LogicalTypeId::INTEGER, count);
    auto* data = reinterpret_cast<int32*>(vector.getData());
    for (uint64 row = 0; row < count; row++) {
        data[row] = static_cast<int32>(row % modulo);
    }
    for (uint64 row : nullRows) {
        vector.validity().setInvalid(row);
    }
    return vector;
}

} // namespace

TEST(ComparisonSelection, OutputsHoldRowNumbersInExaminationOrder) {
    Vector left = makeVector(LogicalTypeId::INTEGER, integers({1, 2, 3}), Shape::FLAT);
    Vector right = makeVector(LogicalTypeId::INTEGER, integers({1, 5, 3}), Shape::FLAT);
    SelectionVector trueSel(3);
    SelectionVector falseSel(3);
    uint64 falseCount = 0;
    EXPECT_EQ(VectorOperations::equals(left, right, nullptr, 3, &trueSel, &falseSel, falseCount), 2U);
    EXPECT_EQ(falseCount, 1U);
    EXPECT_EQ(trueSel.getIndex(0), 0U);
    EXPECT_EQ(trueSel.getIndex(1), 2U);
    EXPECT_EQ(falseSel.getIndex(0), 1U);

    Vector tens = integerColumn(10, 4);
    Vector twos = makeVector(LogicalTypeId::INTEGER, {Value(int32(3))}, Shape::CONSTANT);
    const std::vector<sel_t> rows{7, 3, 9};
    for (Binop op : comparisonOps()) {
        auto holds = [&](uint64 row) {
            const int32 value = static_cast<int32>(row % 4);
            switch (op) {
            case Binop::EQUAL: return value == 3;
            case Binop::UNEQUAL: return value != 3;
            case Binop::LESS: return value < 3;
            case Binop::GREATER: return value > 3;
            case Binop::LESS_OR_EQUAL: return value <= 3;
            default: return value >= 3;
            }
        };
        EXPECT_EQ(checkSplit(op, tens, twos, &rows, rows.size(), holds, true), "") << getBinopStr(op);
    }
}

TEST(ComparisonSelection, CountZeroWritesNothingAndSetsTheFalseCount) {
    for (Shape ls : {Shape::FLAT, Shape::CONSTANT, Shape::DICTIONARY}) {
        for (Shape rs : {Shape::FLAT, Shape::CONSTANT, Shape::DICTIONARY}) {
            Vector left = makeVector(LogicalTypeId::SMALLINT, {Value(int16(1))}, ls);
            Vector right = makeVector(LogicalTypeId::DOUBLE, {Value(1.0)}, rs);
            for (Binop op : comparisonOps()) {
                EXPECT_EQ(checkSplit(
                              op, left, right, nullptr, 0, [](uint64) { return true; }, true),
                          "");
            }
        }
    }
}

TEST(ComparisonSelection, NullRowsAreFalseForEveryComparison) {
    Vector left = makeVector(LogicalTypeId::BIGINT, {Value(int64(4)), Value::null(), Value(int64(4))}, Shape::FLAT);
    Vector right =
        makeVector(LogicalTypeId::TINYINT, {Value(int8(4)), Value(int8(4)), Value::null()}, Shape::DICTIONARY);
    for (Binop op : comparisonOps()) {
        const bool firstRow = op == Binop::EQUAL || op == Binop::LESS_OR_EQUAL || op == Binop::GREATER_OR_EQUAL;
        EXPECT_EQ(checkSplit(
                      op, left, right, nullptr, 3, [&](uint64 row) { return row == 0 && firstRow; }, true),
                  "")
            << getBinopStr(op);
    }
}

// No step of a comparison is bounded by one chunk: rows, selections and masks of any size.
TEST(ComparisonSelection, RowCountsBeyondOneChunkAreWhole) {
    constexpr uint64 COUNT = 5000;
    // NULL rows both inside and past the first 1024; rows past the mask's words are valid.
    Vector left = integerColumn(COUNT, 7, {3, 1500, 4999});
    Vector right = makeVector(LogicalTypeId::BIGINT, {Value(int64(3))}, Shape::CONSTANT);
    auto holds = [](uint64 row) { return row % 7 == 3 && row != 3 && row != 1500 && row != 4999; };
    EXPECT_EQ(checkSplit(Binop::EQUAL, left, right, nullptr, COUNT, holds, true), "");

    std::vector<sel_t> rows;
    for (uint64 row = COUNT; row-- > 0;) {
        if (row % 3 != 0) {
            rows.push_back(static_cast<sel_t>(row));
        }
    }
    Vector other = integerColumn(COUNT, 5);
    Vector dictionary(other, SelectionVector(std::shared_ptr<sel_t[]>(new sel_t[COUNT]())), COUNT);
    // Every dictionary row reads child row 0, which holds 0: no value is below it.
    EXPECT_EQ(checkSplit(Binop::LESS, left, dictionary, &rows, rows.size(), [](uint64) { return false; }), "");
    EXPECT_EQ(checkSplit(Binop::GREATER, left, other, &rows, rows.size(),
                         [](uint64 row) { return row % 7 > row % 5 && row != 1500 && row != 4999; }),
              "");

    Vector nullConstant = makeVector(LogicalTypeId::INTEGER, {Value::null()}, Shape::CONSTANT);
    Vector sequence = makeSequence(LogicalTypeId::INTEGER, 0, 1);
    EXPECT_EQ(checkSplit(Binop::UNEQUAL, nullConstant, sequence, &rows, rows.size(), [](uint64) { return false; }), "");
}

TEST(ComparisonSelection, SequenceOperandsAreReadAtEveryRowTheSelectionNames) {
    // A selection that names rows past its own count must still find values there.
    const std::vector<sel_t> rows{1500, 3};
    Vector sequence = makeSequence(LogicalTypeId::BIGINT, 10, 2);
    Vector constant = makeVector(LogicalTypeId::BIGINT, {Value(int64(3010))}, Shape::CONSTANT);
    EXPECT_EQ(checkSplit(Binop::EQUAL, sequence, constant, &rows, 2, [](uint64 row) { return row == 1500; }), "");

    // A dictionary over a sequence, and a sequence against a FLAT operand of another type.
    Vector base = makeSequence(LogicalTypeId::INTEGER, 100, -1);
    SelectionVector reversed(4);
    for (uint64 i = 0; i < 4; i++) {
        reversed.setIndex(i, 3 - i);
    }
    Vector dictionary(base, reversed, 4);
    Vector flat = makeVector(LogicalTypeId::SMALLINT,
                             {Value(int16(97)), Value(int16(0)), Value(int16(99)), Value(int16(100))}, Shape::FLAT);
    EXPECT_EQ(checkSplit(Binop::EQUAL, dictionary, flat, nullptr, 4, [](uint64 row) { return row != 1; }), "");
    Vector second = makeSequence(LogicalTypeId::INTEGER, 0, 1);
    Vector doubles = makeVector(LogicalTypeId::DOUBLE, {Value(0.5), Value(1.0), Value(1.5)}, Shape::FLAT);
    EXPECT_EQ(checkSplit(Binop::LESS, second, doubles, nullptr, 3, [](uint64 row) { return row == 0; }), "");
}

TEST(ComparisonSelection, FilterChainsPassTheRejectedRowsOn) {
    // x == 1 OR x == 3: the second test sees only the rows the first rejected, through the
    // false selection it writes back into.
    Vector column = makeVector(LogicalTypeId::INTEGER, integers({1, 2, 3, 4, 3, 1}), Shape::FLAT);
    Vector one = makeVector(LogicalTypeId::INTEGER, {Value(int32(1))}, Shape::CONSTANT);
    Vector three = makeVector(LogicalTypeId::TINYINT, {Value(int8(3))}, Shape::CONSTANT);
    SelectionVector trueSel(6);
    SelectionVector rejected(6);
    uint64 rejectedCount = 0;
    const uint64 kept = VectorOperations::equals(column, one, nullptr, 6, &trueSel, &rejected, rejectedCount);
    ASSERT_EQ(kept, 2U);
    SelectionVector secondTrue(6);
    const uint64 more =
        VectorOperations::equals(column, three, &rejected, rejectedCount, &secondTrue, &rejected, rejectedCount);
    EXPECT_EQ(more, 2U);
    EXPECT_EQ(secondTrue.getIndex(0), 2U);
    EXPECT_EQ(secondTrue.getIndex(1), 4U);
    ASSERT_EQ(rejectedCount, 2U);
    EXPECT_EQ(rejected.getIndex(0), 1U);
    EXPECT_EQ(rejected.getIndex(1), 3U);
}

TEST(ComparisonSelection, TheSwitchesBehindTheEntriesKeepTheContract) {
    Vector date = makeVector(LogicalType::createDate(), integers({7, 8}), Shape::FLAT);
    Vector integer = makeVector(LogicalTypeId::INTEGER, integers({7, 7}), Shape::FLAT);
    SelectionVector trueSel(2);
    uint64 falseCount = 0;
    EXPECT_EQ(VectorOperations::lessThanEqualsSameType(date, integer, nullptr, 2, &trueSel, nullptr, &falseCount), 1U);
    EXPECT_EQ(falseCount, 1U);
    Vector bigint = makeVector(LogicalTypeId::BIGINT, {Value(int64(8))}, Shape::CONSTANT);
    EXPECT_EQ(VectorOperations::greaterThanCrossType(bigint, integer, nullptr, 2, &trueSel, nullptr, &falseCount), 2U);
    EXPECT_EQ(falseCount, 0U);
}

} // namespace orvane::comparison_test
