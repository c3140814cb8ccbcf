#include "arithmetic_case_runner.hpp"

namespace orvane::arithmetic_test {
namespace {

using Id = LogicalTypeId;

TEST(Division, EdgeValuesInEveryShape) {
    const BinaryCase cases[] = {
        {Id::TINYINT, "7", Id::TINYINT, "2", Id::TINYINT, "3"},
        {Id::TINYINT, "-7", Id::TINYINT, "2", Id::TINYINT, "-3"},
        {Id::TINYINT, "7", Id::TINYINT, "-2", Id::SMALLINT, "-3"},
        // A zero divisor gives NULL, never 0 and never a trap.
        {Id::TINYINT, "5", Id::TINYINT, "0", Id::TINYINT, "NULL"},
        {Id::UTINYINT, "200", Id::UTINYINT, "0", Id::UTINYINT, "NULL"},
        {Id::BIGINT, "5", Id::BIGINT, "0", Id::BIGINT, "NULL"},
        {Id::UBIGINT, "5", Id::UBIGINT, "0", Id::DOUBLE, "inf"},
        {Id::SMALLINT, "1000", Id::SMALLINT, "256", Id::TINYINT, "NULL"},
        {Id::TINYINT, "100", Id::FLOAT, "0.75", Id::TINYINT, "NULL"},
        {Id::TINYINT, "100", Id::DOUBLE, "nan", Id::INTEGER, "NULL"},
        // The signed minimum divided by -1 wraps without a trap.
        {Id::TINYINT, "-128", Id::TINYINT, "-1", Id::TINYINT, "-128"},
        {Id::TINYINT, "-128", Id::TINYINT, "-1", Id::SMALLINT, "128"},
        {Id::INTEGER, "-2147483648", Id::INTEGER, "-1", Id::INTEGER, "-2147483648"},
        {Id::BIGINT, "-9223372036854775808", Id::BIGINT, "-1", Id::BIGINT, "-9223372036854775808"},
        {Id::UBIGINT, "18446744073709551615", Id::UBIGINT, "2", Id::UBIGINT, "9223372036854775807"},
        // Operands are converted to the result type first; a floating divisor keeps its value.
        {Id::SMALLINT, "300", Id::TINYINT, "2", Id::TINYINT, "22"},
        {Id::TINYINT, "100", Id::FLOAT, "200", Id::TINYINT, "0"},
        {Id::TINYINT, "100", Id::SMALLINT, "200", Id::TINYINT, "-1"},
        {Id::TINYINT, "-1", Id::FLOAT, "2", Id::UTINYINT, "127"},
        {Id::DATE, "20000", Id::DATE, "7", Id::DATE, "2857"},
        {Id::FLOAT, "1", Id::FLOAT, "0", Id::FLOAT, "inf"},
        {Id::FLOAT, "0", Id::FLOAT, "0", Id::FLOAT, "nan"},
        {Id::TINYINT, "1", Id::DOUBLE, "1e39", Id::FLOAT, "0"},
        // DECIMAL quotients: the dividend rescaled, the quotient truncated; zero gives NULL.
        {decimalType(9, 2), "600", decimalType(9, 2), "300", decimalType(9, 2), "200"},
        {decimalType(18, 2), "100", decimalType(18, 2), "300", decimalType(18, 2), "33"},
        {decimalType(4, 2), "600", decimalType(4, 2), "300", decimalType(4, 2), "200"},
        {decimalType(18, 2), "600", decimalType(18, 2), "0", decimalType(18, 2), "NULL"},
        {Id::TINYINT, "7", Id::TINYINT, "2", decimalType(4, 2), "350"},
        {Id::TINYINT, "-2", Id::TINYINT, "3", decimalType(4, 2), "-66"},
        {Id::TINYINT, "7", decimalType(4, 2), "200", decimalType(9, 2), "350"},
        {Id::SMALLINT, "5", Id::DOUBLE, "2.5", decimalType(9, 2), "250"},
        {Id::TINYINT, "1", Id::FLOAT, "0.5", decimalType(9, 2), "NULL"},
        {decimalType(18, 0), "-9223372036854775808", Id::TINYINT, "-1", decimalType(18, 0), "-9223372036854775808"},
        // Scale factors above 10^18: 10^20 for 1 / 0.5 at scale 10, 10^36 for 1 / 0.5 at scale 18.
        {Id::INTEGER, "1", decimalType(18, 10), "5000000000", decimalType(18, 10), "20000000000"},
        {Id::INTEGER, "-7", decimalType(18, 10), "20000000000", decimalType(18, 10), "-35000000000"},
        {Id::INTEGER, "1", decimalType(18, 18), "500000000000000000", decimalType(18, 18), "2000000000000000000"},
        {Id::BIGINT, "170", decimalType(18, 18), "1000000000000000000", decimalType(18, 18),
         "3979303336614035456"},
    };
    for (const BinaryCase& c : cases) {
        expectInEveryShape(Operation::QUOTIENT, c);
    }
}

} // namespace
} // namespace orvane::arithmetic_test
