#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "comparison_catalogue.hpp"
#include "comparison_vectors.hpp"
#include "core/exception.hpp"
#include "core/vector_operations.hpp"
#include "operations/comparison/comparison_messages.hpp"
#include "operations/comparison/comparisons.hpp"
#include "split_check.hpp"

namespace orvane::comparison_test {

namespace {

constexpr uint64 MAX_UBIGINT = std::numeric_limits<uint64>::max();
constexpr int64 TWO_53 = int64(1) << 53;
const double NaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
    LogicalType leftType;
    Value left;
    Binop op;
    LogicalType rightType;
    Value right;
    bool expected;
};

// Each case as one FLAT row, as CONSTANT against CONSTANT, and with the sides swapped and
// the comparison flipped.
void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const std::string what = typeName(c.leftType) + " " + c.left.toString() + " " + getBinopStr(c.op) + " " +
                                 typeName(c.rightType) + " " + c.right.toString();
        for (Shape shape : {Shape::FLAT, Shape::CONSTANT}) {
            Vector left = makeVector(c.leftType, {c.left}, shape);
            Vector right = makeVector(c.rightType, {c.right}, shape);
            EXPECT_EQ(checkSplit(c.op, left, right, nullptr, 1, [&](uint64) { return c.expected; }), "")
                << what << " " << shapeName(shape);
        }
        if (c.rightType.id() != LogicalTypeId::STRING) {
            Vector left = makeVector(c.rightType, {c.right}, Shape::FLAT);
            Vector right = makeVector(c.leftType, {c.left}, Shape::FLAT);
            EXPECT_EQ(checkSplit(getFlippedBinop(c.op), left, right, nullptr, 1, [&](uint64) { return c.expected; }),
                      "")
                << what << " flipped";
        }
    }
}

} // namespace

TEST(ComparisonDecided, UnsignedSixtyFourBitValuesStayAboveEverySignedValue) {
    const LogicalType ubigint = LogicalTypeId::UBIGINT;
    expectCases({
        {ubigint, Value(MAX_UBIGINT), Binop::EQUAL, LogicalTypeId::TINYINT, Value(int8(-1)), false},
        {ubigint, Value(MAX_UBIGINT), Binop::GREATER, LogicalTypeId::TINYINT, Value(int8(-1)), true},
        {ubigint, Value(MAX_UBIGINT), Binop::EQUAL, LogicalTypeId::BIGINT, Value(int64(-1)), false},
        {ubigint, Value(MAX_UBIGINT), Binop::GREATER, LogicalTypeId::BIGINT, Value(std::numeric_limits<int64>::max()),
         true},
        {ubigint, Value(uint64(1) << 63), Binop::GREATER, LogicalTypeId::BIGINT,
         Value(std::numeric_limits<int64>::min()), true},
        {ubigint, Value(uint64(5)), Binop::EQUAL, LogicalTypeId::SMALLINT, Value(int16(5)), true},
        {LogicalTypeId::HASH, Value(MAX_UBIGINT), Binop::UNEQUAL, LogicalTypeId::INTEGER, Value(int32(-1)), true},
        {LogicalTypeId::USMALLINT, Value(uint16(65535)), Binop::UNEQUAL, LogicalTypeId::TINYINT, Value(int8(-1)), true},
        {LogicalTypeId::TINYINT, Value(int8(-1)), Binop::LESS, LogicalTypeId::UTINYINT, Value(uint8(255)), true},
    });
}

TEST(ComparisonDecided, IntegersAgainstFloatingValuesCompareExactly) {
    expectCases({
        {LogicalTypeId::BIGINT, Value(TWO_53 + 1), Binop::EQUAL, LogicalTypeId::DOUBLE, Value(double(TWO_53)), false},
        {LogicalTypeId::BIGINT, Value(TWO_53 + 1), Binop::GREATER, LogicalTypeId::DOUBLE, Value(double(TWO_53)), true},
        {LogicalTypeId::BIGINT, Value(TWO_53), Binop::EQUAL, LogicalTypeId::DOUBLE, Value(double(TWO_53)), true},
        {LogicalTypeId::UBIGINT, Value(MAX_UBIGINT), Binop::LESS, LogicalTypeId::DOUBLE, Value(18446744073709551616.0),
         true},
        {LogicalTypeId::BIGINT, Value(std::numeric_limits<int64>::max()), Binop::LESS, LogicalTypeId::FLOAT,
         Value(9223372036854775808.0F), true},
        {LogicalTypeId::INTEGER, Value(int32(16777217)), Binop::EQUAL, LogicalTypeId::FLOAT, Value(16777216.0F), false},
        {LogicalTypeId::FLOAT, Value(0.1F), Binop::EQUAL, LogicalTypeId::DOUBLE, Value(0.1), false},
        {LogicalTypeId::FLOAT, Value(0.5F), Binop::EQUAL, LogicalTypeId::DOUBLE, Value(0.5), true},
        {LogicalTypeId::INTEGER, Value(int32(0)), Binop::EQUAL, LogicalTypeId::DOUBLE, Value(-0.0), true},
        {LogicalTypeId::TINYINT, Value(int8(3)), Binop::LESS, LogicalTypeId::DOUBLE, Value(std::nextafter(3.0, 4.0)),
         true},
    });
}

TEST(ComparisonDecided, NaNMakesEveryComparisonFalseButNotEquals) {
    const LogicalType dbl = LogicalTypeId::DOUBLE;
    expectCases({
        {dbl, Value(NaN), Binop::EQUAL, dbl, Value(NaN), false},
        {dbl, Value(NaN), Binop::UNEQUAL, dbl, Value(NaN), true},
        {dbl, Value(NaN), Binop::LESS_OR_EQUAL, dbl, Value(1.0), false},
        {dbl, Value(NaN), Binop::GREATER_OR_EQUAL, LogicalTypeId::BIGINT, Value(int64(1)), false},
        {LogicalTypeId::FLOAT, Value(std::numeric_limits<float>::quiet_NaN()), Binop::LESS, LogicalTypeId::UBIGINT,
         Value(uint64(1)), false},
        {LogicalType::createDecimal(4, 2), Value(int16(500)), Binop::EQUAL, dbl, Value(NaN), false},
        {LogicalType::createDecimal(4, 2), Value(int16(500)), Binop::UNEQUAL, dbl, Value(NaN), true},
        {LogicalType::createDecimal(4, 2), Value(int16(500)), Binop::GREATER, dbl, Value(NaN), false},
        {dbl, Value(-0.0), Binop::EQUAL, dbl, Value(0.0), true},
    });
}

TEST(ComparisonDecided, DecimalsCompareAtAlignedScalesWhateverTheirStorage) {
    const LogicalType decimal42 = LogicalType::createDecimal(4, 2);
    expectCases({
        {decimal42, Value(int16(500)), Binop::EQUAL, LogicalTypeId::SMALLINT, Value(int16(5)), true},
        {decimal42, Value(int16(500)), Binop::EQUAL, LogicalTypeId::INTEGER, Value(int32(5)), true},
        {decimal42, Value(int16(500)), Binop::EQUAL, LogicalTypeId::UBIGINT, Value(uint64(5)), true},
        {decimal42, Value(int16(501)), Binop::GREATER, LogicalTypeId::SMALLINT, Value(int16(5)), true},
        {decimal42, Value(int16(500)), Binop::EQUAL, LogicalType::createDecimal(4, 1), Value(int16(50)), true},
        {decimal42, Value(int16(500)), Binop::EQUAL, LogicalType::createDecimal(18, 6), Value(int64(5000000)), true},
        // Beyond what DECIMAL(4,2) holds: ordered, not refused.
        {decimal42, Value(int16(9999)), Binop::LESS, LogicalTypeId::INTEGER, Value(int32(1000)), true},
        {decimal42, Value(int16(1)), Binop::GREATER, LogicalTypeId::BIGINT, Value(int64(-1)), true},
        {decimal42, Value(int16(50)), Binop::EQUAL, LogicalTypeId::FLOAT, Value(0.5F), true},
        {decimal42, Value(int16(10)), Binop::LESS, LogicalTypeId::DOUBLE, Value(0.1), true},
        {decimal42, Value(int16(10)), Binop::UNEQUAL, LogicalTypeId::FLOAT, Value(0.1F), true},
        {LogicalType::createDecimal(18, 18), Value(int64(1)), Binop::GREATER, LogicalTypeId::DOUBLE, Value(1e-19),
         true},
        {decimal42, Value(int16(-1)), Binop::GREATER, LogicalTypeId::DOUBLE,
         Value(-std::numeric_limits<double>::infinity()), true},
    });
}

TEST(ComparisonDecided, SharedStorageComparesStoredValues) {
    expectCases({
        {LogicalType::createDate(), Value(int32(7)), Binop::EQUAL, LogicalTypeId::INTEGER, Value(int32(7)), true},
        {LogicalType::createTimestamp(), Value(int64(5)), Binop::LESS, LogicalTypeId::BIGINT, Value(int64(6)), true},
        {LogicalTypeId::BOOLEAN, Value(uint8(1)), Binop::EQUAL, LogicalTypeId::UTINYINT, Value(uint8(1)), true},
        {LogicalTypeId::HASH, Value(MAX_UBIGINT), Binop::EQUAL, LogicalTypeId::ADDRESS, Value(MAX_UBIGINT), true},
        {LogicalType::createDecimal(9, 0), Value(int32(7)), Binop::EQUAL, LogicalType::createDate(), Value(int32(7)),
         true},
    });
}

TEST(ComparisonDecided, ADecimalLeftReadsTextsAsNumbersOfItsType) {
    const LogicalType decimal42 = LogicalType::createDecimal(4, 2);
    const LogicalType text = LogicalTypeId::STRING;
    expectCases({
        {decimal42, Value(int16(500)), Binop::EQUAL, text, Value("5"), true},
        {decimal42, Value(int16(500)), Binop::EQUAL, text, Value("5.00"), true},
        {decimal42, Value(int16(500)), Binop::LESS, text, Value("5.5"), true},
        {decimal42, Value(int16(-500)), Binop::LESS, text, Value("  -4.99 "), true},
    });
    // Only the selected rows are read: row 1 is no number and is not selected.
    Vector left = makeVector(decimal42, {Value(int16(100)), Value(int16(200)), Value(int16(300))}, Shape::FLAT);
    Vector right = makeVector(text, {Value("1"), Value("no number"), Value::null()}, Shape::DICTIONARY);
    const std::vector<sel_t> rows{2, 0};
    EXPECT_EQ(checkSplit(Binop::EQUAL, left, right, &rows, 2, [](uint64 row) { return row == 0; }), "");
    EXPECT_EQ(checkSplit(Binop::UNEQUAL, left, right, &rows, 2, [](uint64) { return false; }), "");
}

TEST(ComparisonDecided, ATextThatIsNoNumberFailsADecimalComparison) {
    Vector left = makeVector(LogicalType::createDecimal(4, 2), {Value(int16(100))}, Shape::FLAT);
    Vector right = makeVector(LogicalTypeId::STRING, {Value("abc")}, Shape::FLAT);
    SelectionVector trueSel(1);
    try {
        VectorOperations::equals(left, right, nullptr, 1, &trueSel);
        ADD_FAILURE() << "accepted";
    } catch (const NotImplementedException& error) {
        EXPECT_STREQ(error.what(), UNIMPLEMENTED_SELECT);
    }
}

} // namespace orvane::comparison_test
