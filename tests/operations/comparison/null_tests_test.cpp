#include <gtest/gtest.h>

#include "comparison_vectors.hpp"
#include "core/vector_operations.hpp"
#include "split_check.hpp"

namespace orvane::comparison_test {

TEST(NullTests, ReadTheNullFlagOfEveryVectorKind) {
    const std::vector<Value> cells{Value(int64(1)), Value::null(), Value(int64(3)), Value::null()};
    auto isNullRow = [](uint64 row) { return row % 2 == 1; };
    const std::vector<sel_t> rows{3, 2, 1};
    for (Shape shape : {Shape::FLAT, Shape::DICTIONARY}) {
        Vector vector = makeVector(LogicalTypeId::BIGINT, cells, shape);
        for (const std::vector<sel_t>* sel : {static_cast<const std::vector<sel_t>*>(nullptr), &rows}) {
            const uint64 count = sel == nullptr ? cells.size() : sel->size();
            EXPECT_EQ(checkSplit(Binop::IS_NULL, vector, vector, sel, count, isNullRow, true), "") << shapeName(shape);
            EXPECT_EQ(
                checkSplit(
                    Binop::IS_NOT_NULL, vector, vector, sel, count, [&](uint64 row) { return !isNullRow(row); }, true),
                "")
                << shapeName(shape);
        }
    }
    Vector nullConstant = makeVector(LogicalTypeId::STRING, {Value::null()}, Shape::CONSTANT);
    Vector validConstant = makeVector(LogicalTypeId::STRING, {Value("x")}, Shape::CONSTANT);
    EXPECT_EQ(checkSplit(
                  Binop::IS_NULL, nullConstant, nullConstant, &rows, 3, [](uint64) { return true; }, true),
              "");
    EXPECT_EQ(checkSplit(
                  Binop::IS_NULL, validConstant, validConstant, &rows, 3, [](uint64) { return false; }, true),
              "");
}

TEST(NullTests, LeaveSequencesUnexpandedAndCountWithoutOutputs) {
    Vector sequence = makeSequence(LogicalTypeId::INTEGER, 0, 1);
    EXPECT_EQ(checkSplit(Binop::IS_NOT_NULL, sequence, sequence, nullptr, 3000, [](uint64) { return true; }), "");
    EXPECT_EQ(sequence.getVectorType(), VectorType::SEQUENCE);

    Vector flat(LogicalTypeId::DOUBLE, 3000);
    for (uint64 row = 0; row < 3000; row += 3) {
        flat.validity().setInvalid(row);
    }
    EXPECT_EQ(VectorOperations::isNull(flat, nullptr, 3000, nullptr), 1000U);
    EXPECT_EQ(VectorOperations::isNotNull(flat, nullptr, 3000, nullptr), 2000U);
}

TEST(NullAwareEquality, ListsEqualRowsThenRowsNullOnBothSides) {
    Vector left =
        makeVector(LogicalTypeId::INTEGER,
                   {Value(int32(1)), Value::null(), Value::null(), Value(int32(2)), Value(int32(5))}, Shape::FLAT);
    Vector right = makeVector(LogicalTypeId::BIGINT,
                              {Value(int64(1)), Value(int64(1)), Value::null(), Value(int64(3)), Value(int64(5))},
                              Shape::DICTIONARY);
    SelectionVector result(5);
    ASSERT_EQ(VectorOperations::notDistinctFrom(left, right, nullptr, 4, &result), 2U);
    EXPECT_EQ(result.getIndex(0), 0U);
    EXPECT_EQ(result.getIndex(1), 2U);
    ASSERT_EQ(VectorOperations::distinctFrom(left, right, nullptr, 4, &result), 2U);
    EXPECT_EQ(result.getIndex(0), 1U);
    EXPECT_EQ(result.getIndex(1), 3U);

    std::vector<sel_t> rows{4, 2, 1};
    SelectionVector sel(rows.data());
    ASSERT_EQ(VectorOperations::notDistinctFrom(left, right, &sel, 3, &result), 2U);
    EXPECT_EQ(result.getIndex(0), 4U);
    EXPECT_EQ(result.getIndex(1), 2U);
    EXPECT_EQ(VectorOperations::distinctFrom(left, right, &sel, 3, nullptr), 1U);
}

TEST(NullAwareEquality, WorksBeyondOneChunk) {
    constexpr uint64 COUNT = 3000;
    Vector left(LogicalTypeId::INTEGER, COUNT);
    Vector right(LogicalTypeId::INTEGER, COUNT);
    for (uint64 row = 0; row < COUNT; row++) {
        reinterpret_cast<int32*>(left.getData())[row] = static_cast<int32>(row % 4);
        reinterpret_cast<int32*>(right.getData())[row] = 0;
        if (row % 5 == 0) {
            left.validity().setInvalid(row);
            right.validity().setInvalid(row);
        }
    }
    // Equal: row % 4 == 0 and valid (600 rows NULL on both sides, of which 150 are % 4 == 0).
    const uint64 equalRows = COUNT / 4 - COUNT / 20;
    EXPECT_EQ(VectorOperations::notDistinctFrom(left, right, nullptr, COUNT, nullptr), equalRows + COUNT / 5);
    EXPECT_EQ(VectorOperations::distinctFrom(left, right, nullptr, COUNT, nullptr), COUNT - equalRows - COUNT / 5);
}

} // namespace orvane::comparison_test
