#include "arithmetic_case_runner.hpp"

namespace orvane::arithmetic_test {
namespace {

using Id = LogicalTypeId;

TEST(Modulo, EdgeValuesInEveryShape) {
    const BinaryCase cases[] = {
        {Id::TINYINT, "7", Id::TINYINT, "3", Id::TINYINT, "1"},
        {Id::TINYINT, "-7", Id::TINYINT, "3", Id::TINYINT, "-1"},
        {Id::TINYINT, "7", Id::TINYINT, "-3", Id::TINYINT, "1"},
        // A zero divisor gives NULL; anything modulo -1 is 0 without a trap.
        {Id::TINYINT, "7", Id::TINYINT, "0", Id::TINYINT, "NULL"},
        {Id::UBIGINT, "18446744073709551615", Id::UBIGINT, "0", Id::UBIGINT, "NULL"},
        {Id::TINYINT, "-128", Id::TINYINT, "-1", Id::TINYINT, "0"},
        {Id::INTEGER, "-2147483648", Id::INTEGER, "-1", Id::INTEGER, "0"},
        {Id::BIGINT, "-9223372036854775808", Id::BIGINT, "-1", Id::BIGINT, "0"},
        {Id::UTINYINT, "200", Id::UTINYINT, "7", Id::UTINYINT, "4"},
        {Id::DATE, "10", Id::DATE, "3", Id::DATE, "1"},
        // Floating divisors keep their truncated value; into unsigned results a negative one is
        // read as unsigned 32 bits for the narrow types and as 0 (NULL) for the wide ones.
        {Id::TINYINT, "100", Id::FLOAT, "300", Id::TINYINT, "100"},
        {Id::TINYINT, "-1", Id::FLOAT, "-1", Id::UTINYINT, "255"},
        {Id::TINYINT, "-128", Id::DOUBLE, "1000.7", Id::USMALLINT, "408"},
        {Id::TINYINT, "-1", Id::FLOAT, "-3", Id::UINTEGER, "NULL"},
        {Id::TINYINT, "100", Id::FLOAT, "0.5", Id::TINYINT, "NULL"},
        {Id::DOUBLE, "5.5", Id::DOUBLE, "2", Id::DOUBLE, "1.5"},
        {Id::DOUBLE, "-5.5", Id::DOUBLE, "2", Id::DOUBLE, "-1.5"},
        {Id::DOUBLE, "5.5", Id::DOUBLE, "0", Id::DOUBLE, "nan"},
        {Id::DOUBLE, "5", Id::DOUBLE, "inf", Id::DOUBLE, "5"},
        {Id::FLOAT, "7.5", Id::TINYINT, "2", Id::FLOAT, "1.5"},
        // DECIMAL remainders at the result's scale.
        {Id::TINYINT, "7", decimalType(4, 1), "25", decimalType(4, 1), "20"},
        {Id::TINYINT, "-7", decimalType(4, 1), "25", decimalType(9, 1), "-20"},
        {decimalType(9, 2), "700", decimalType(9, 2), "300", decimalType(9, 2), "100"},
        {decimalType(9, 2), "700", decimalType(9, 2), "0", decimalType(9, 2), "NULL"},
        {Id::TINYINT, "7", Id::FLOAT, "2.9", decimalType(4, 1), "10"},
    };
    for (const BinaryCase& c : cases) {
        expectInEveryShape(Operation::REMAINDER, c);
    }
}

} // namespace
} // namespace orvane::arithmetic_test
