#include "arithmetic_case_runner.hpp"

namespace orvane::arithmetic_test {
namespace {

using Id = LogicalTypeId;

struct NegationCase {
    LogicalType inputType;
    std::string input;
    LogicalType resultType;
    std::string expected;
};

// Every shape: CONSTANT gives a CONSTANT result; FLAT and DICTIONARY inputs carry a NULL row 1,
// which holds the result type's NULL fill value; a SEQUENCE input repeats the value.
void expectNegationInEveryShape(const NegationCase& c) {
    const Cell value = parseCell(c.input, c.inputType.getPhysicalType());
    const PhysicalType storage = c.resultType.getPhysicalType();
    const Cell expected = parseCell(c.expected, storage);
    for (Shape shape : shapesFor(c.inputType)) {
        const std::vector<Cell> rows = caseRows(value, shape);
        Vector input = makeOperand(c.inputType, rows, shape);
        Vector result(c.resultType, 3);
        VectorOperations::negate(input, result, 3);
        const bool constant = shape == Shape::CONSTANT;
        const std::string where = "negate " + typeName(c.inputType) + " " + c.input + " " + shapeName(shape) + " into " +
                                  typeName(c.resultType);
        ASSERT_EQ(result.getVectorType(), constant ? VectorType::CONSTANT : VectorType::FLAT) << where;
        for (uint64 row = 0; row < (constant ? 1 : 3); row++) {
            const Cell want = rows[row].null ? nullCell() : expected;
            const Cell got = resultCell(result, row);
            EXPECT_TRUE(sameCell(want, got, storage))
                << where << ", row " << row << ": expected " << cellText(want, storage) << ", got "
                << cellText(got, storage);
        }
    }
}

TEST(Negation, EdgeValuesInEveryShape) {
    const NegationCase cases[] = {
        // A negation the result type cannot hold is NULL, never the wrapped value.
        {Id::TINYINT, "-128", Id::TINYINT, "NULL"},
        {Id::TINYINT, "-128", Id::SMALLINT, "128"},
        {Id::TINYINT, "127", Id::TINYINT, "-127"},
        {Id::BIGINT, "-9223372036854775808", Id::BIGINT, "NULL"},
        {Id::INTEGER, "-2147483648", Id::BIGINT, "2147483648"},
        {Id::UTINYINT, "255", Id::SMALLINT, "-255"},
        {Id::UTINYINT, "200", Id::TINYINT, "NULL"},
        {Id::UTINYINT, "128", Id::TINYINT, "-128"},
        {Id::USMALLINT, "65535", Id::INTEGER, "-65535"},
        {Id::UINTEGER, "4294967295", Id::BIGINT, "-4294967295"},
        {Id::UBIGINT, "9223372036854775808", Id::BIGINT, "-9223372036854775808"},
        {Id::UBIGINT, "18446744073709551615", Id::BIGINT, "NULL"},
        {Id::BOOLEAN, "1", Id::SMALLINT, "-1"},
        {Id::DATE, "20000", Id::INTEGER, "-20000"},
        {decimalType(4, 2), "1234", decimalType(4, 2), "-1234"},
        // Floating results flip the sign of the converted value.
        {Id::INTEGER, "0", Id::FLOAT, "-0"},
        {Id::FLOAT, "0", Id::FLOAT, "-0"},
        {Id::FLOAT, "nan", Id::FLOAT, "nan"},
        {Id::DOUBLE, "-inf", Id::DOUBLE, "inf"},
        {Id::INTEGER, "16777217", Id::FLOAT, "-16777216"},
        {Id::BIGINT, "9007199254740993", Id::DOUBLE, "-9007199254740992"},
        {Id::DOUBLE, "1e39", Id::FLOAT, "-inf"},
        // Floating inputs of integer results: truncated toward zero, NaN as 0, NULL beyond range.
        {Id::FLOAT, "300.7", Id::SMALLINT, "-300"},
        {Id::FLOAT, "300.7", Id::TINYINT, "NULL"},
        {Id::DOUBLE, "-2.9", Id::TINYINT, "2"},
        {Id::DOUBLE, "1e10", Id::INTEGER, "NULL"},
        {Id::DOUBLE, "1e10", Id::BIGINT, "-10000000000"},
        {Id::DOUBLE, "nan", Id::BIGINT, "0"},
        {Id::DOUBLE, "inf", Id::BIGINT, "NULL"},
        {Id::DOUBLE, "-9223372036854775808", Id::BIGINT, "NULL"},
        {Id::DOUBLE, "9223372036854775808", Id::BIGINT, "-9223372036854775808"},
    };
    for (const NegationCase& c : cases) {
        expectNegationInEveryShape(c);
    }
}

TEST(Negation, NullRowsHoldTheFillValue) {
    Vector input = makeOperand(LogicalTypeId::DOUBLE, {parseCell("1", PhysicalType::DOUBLE), nullCell()}, Shape::FLAT);
    Vector result(LogicalTypeId::DOUBLE, 2);
    VectorOperations::negate(input, result, 2);
    const double fill = reinterpret_cast<const double*>(result.getData())[1];
    uint64 bits;
    std::memcpy(&bits, &fill, sizeof(bits));
    EXPECT_EQ(bits, 0x7ff8000000000000ULL);
    EXPECT_FALSE(result.rowIsValid(1));
    EXPECT_TRUE(result.rowIsValid(0));
}

} // namespace
} // namespace orvane::arithmetic_test
