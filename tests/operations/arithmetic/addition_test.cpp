#include "arithmetic_case_runner.hpp"

namespace orvane::arithmetic_test {
namespace {

using Id = LogicalTypeId;

TEST(Addition, EdgeValuesInEveryShape) {
    const BinaryCase cases[] = {
        // Integers wrap at the result width; each operand is converted on its own first.
        {Id::TINYINT, "127", Id::TINYINT, "1", Id::TINYINT, "-128"},
        {Id::TINYINT, "-128", Id::TINYINT, "-128", Id::SMALLINT, "-256"},
        {Id::TINYINT, "-128", Id::TINYINT, "-128", Id::UTINYINT, "0"},
        {Id::TINYINT, "-128", Id::TINYINT, "-128", Id::USMALLINT, "65280"},
        {Id::TINYINT, "-128", Id::TINYINT, "-128", Id::UBIGINT, "18446744073709551360"},
        {Id::TINYINT, "-1", Id::UTINYINT, "0", Id::UBIGINT, "18446744073709551615"},
        {Id::TINYINT, "-1", Id::UTINYINT, "0", Id::BIGINT, "-1"},
        {Id::TINYINT, "0", Id::USMALLINT, "65535", Id::SMALLINT, "-1"},
        {Id::TINYINT, "1", Id::UINTEGER, "4294967295", Id::UBIGINT, "4294967296"},
        {Id::BIGINT, "9223372036854775807", Id::BIGINT, "1", Id::BIGINT, "-9223372036854775808"},
        {Id::UBIGINT, "18446744073709551615", Id::UBIGINT, "1", Id::UBIGINT, "0"},
        {Id::HASH, "5", Id::UBIGINT, "3", Id::UBIGINT, "8"},
        {Id::INTEGER, "7", Id::SMALLINT, "-9", Id::DATE, "-2"},
        // Floating results: one rounding per operand, one per operation.
        {Id::TINYINT, "-1", Id::UINTEGER, "4294967295", Id::FLOAT, "4294967296"},
        {Id::TINYINT, "-1", Id::UINTEGER, "4294967295", Id::DOUBLE, "4294967294"},
        {Id::TINYINT, "1", Id::FLOAT, "16777216", Id::FLOAT, "16777216"},
        {Id::TINYINT, "1", Id::FLOAT, "16777216", Id::DOUBLE, "16777217"},
        {Id::FLOAT, "3e38", Id::FLOAT, "3e38", Id::FLOAT, "inf"},
        // Floating operands into integer results: truncated, saturated, NaN as 0.
        {Id::FLOAT, "-1.5", Id::TINYINT, "2", Id::TINYINT, "1"},
        {Id::FLOAT, "-1.5", Id::TINYINT, "2", Id::UINTEGER, "2"},
        {Id::FLOAT, "3e9", Id::TINYINT, "1", Id::INTEGER, "-2147483648"},
        {Id::FLOAT, "3e9", Id::TINYINT, "1", Id::BIGINT, "3000000001"},
        {Id::DOUBLE, "nan", Id::TINYINT, "5", Id::INTEGER, "5"},
        {Id::DOUBLE, "nan", Id::TINYINT, "5", Id::DOUBLE, "nan"},
        {Id::TINYINT, "0", Id::FLOAT, "300.7", Id::TINYINT, "44"},
        // DECIMAL results: each operand rescaled to the result's scale, then added; wraps.
        {Id::TINYINT, "1", Id::TINYINT, "2", decimalType(4, 2), "300"},
        {Id::TINYINT, "127", Id::TINYINT, "127", decimalType(4, 3), "-8144"},
        {decimalType(4, 2), "1234", Id::INTEGER, "5", decimalType(9, 1), "173"},
        {decimalType(4, 1), "-15", decimalType(4, 1), "-15", decimalType(18, 0), "-2"},
        {Id::TINYINT, "1", Id::FLOAT, "1.75", decimalType(18, 3), "2000"},
        {decimalType(18, 2), "100", decimalType(18, 2), "250", decimalType(18, 2), "350"},
        {decimalType(4, 2), "9999", decimalType(4, 2), "1", decimalType(4, 2), "10000"},
        // A DECIMAL operand of a floating or integer result enters by its value.
        {Id::FLOAT, "0.1", decimalType(4, 1), "2", Id::DOUBLE, "0.30000000149011613"},
        {decimalType(4, 1), "15", Id::DOUBLE, "1", Id::DOUBLE, "2.5"},
        {Id::TINYINT, "1", decimalType(9, 2), "150", Id::DOUBLE, "2.5"},
        {Id::TINYINT, "1", decimalType(9, 2), "150", Id::INTEGER, "2"},
    };
    for (const BinaryCase& c : cases) {
        expectInEveryShape(Operation::SUM, c);
    }
}

TEST(Subtraction, EdgeValuesInEveryShape) {
    const BinaryCase cases[] = {
        {Id::TINYINT, "-128", Id::TINYINT, "1", Id::TINYINT, "127"},
        {Id::TINYINT, "-128", Id::TINYINT, "1", Id::SMALLINT, "-129"},
        {Id::UTINYINT, "0", Id::UTINYINT, "1", Id::UTINYINT, "255"},
        {Id::UTINYINT, "0", Id::UTINYINT, "1", Id::SMALLINT, "-1"},
        {Id::UINTEGER, "0", Id::UBIGINT, "1", Id::BIGINT, "-1"},
        {Id::BIGINT, "-9223372036854775808", Id::BIGINT, "1", Id::BIGINT, "9223372036854775807"},
        {Id::TIMESTAMP, "1000", Id::TIMESTAMP, "1", Id::TIMESTAMP, "999"},
        {Id::DOUBLE, "0.5", Id::FLOAT, "0.25", Id::DOUBLE, "0.25"},
        {Id::FLOAT, "inf", Id::FLOAT, "inf", Id::FLOAT, "nan"},
        {Id::DOUBLE, "-2.9", Id::SMALLINT, "0", Id::SMALLINT, "-2"},
        {decimalType(9, 2), "100", Id::INTEGER, "2", decimalType(9, 2), "-100"},
        {decimalType(18, 3), "1500", Id::DOUBLE, "0.5", Id::DOUBLE, "1"},
        {Id::FLOAT, "1.5", decimalType(4, 2), "1234", Id::DOUBLE, "-10.84"},
    };
    for (const BinaryCase& c : cases) {
        expectInEveryShape(Operation::DIFFERENCE, c);
    }
}

} // namespace
} // namespace orvane::arithmetic_test
