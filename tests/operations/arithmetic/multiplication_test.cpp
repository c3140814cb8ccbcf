#include "arithmetic_case_runner.hpp"

namespace orvane::arithmetic_test {
namespace {

using Id = LogicalTypeId;

TEST(Multiplication, EdgeValuesInEveryShape) {
    const BinaryCase cases[] = {
        {Id::TINYINT, "100", Id::TINYINT, "2", Id::TINYINT, "-56"},
        {Id::TINYINT, "-128", Id::TINYINT, "-1", Id::TINYINT, "-128"},
        {Id::TINYINT, "-128", Id::TINYINT, "-1", Id::SMALLINT, "128"},
        {Id::INTEGER, "46341", Id::INTEGER, "46341", Id::INTEGER, "-2147479015"},
        {Id::BIGINT, "4294967296", Id::BIGINT, "4294967296", Id::BIGINT, "0"},
        {Id::BIGINT, "3037000500", Id::BIGINT, "3037000500", Id::BIGINT, "-9223372036709301616"},
        {Id::UBIGINT, "18446744073709551615", Id::UBIGINT, "18446744073709551615", Id::UBIGINT, "1"},
        // Promoted to a signed int, this product would overflow: computed unsigned it wraps.
        {Id::USMALLINT, "65535", Id::USMALLINT, "65535", Id::USMALLINT, "1"},
        {Id::TINYINT, "3", Id::FLOAT, "2.7", Id::TINYINT, "6"},
        {Id::FLOAT, "4097", Id::FLOAT, "4097", Id::FLOAT, "16785408"},
        {Id::DOUBLE, "0.1", Id::TINYINT, "3", Id::DOUBLE, "0.30000000000000004"},
        {Id::DOUBLE, "0", Id::DOUBLE, "inf", Id::DOUBLE, "nan"},
        // DECIMAL products: the exact product at scale left + right, brought to the result scale.
        {Id::TINYINT, "3", decimalType(4, 1), "25", decimalType(9, 2), "750"},
        {decimalType(4, 2), "1234", decimalType(4, 2), "5", decimalType(9, 2), "61"},
        {decimalType(4, 2), "-1234", decimalType(4, 2), "5", decimalType(9, 2), "-61"},
        {decimalType(4, 2), "300", Id::BIGINT, "9223372036854775807", decimalType(18, 0), "9223372036854775805"},
        {Id::TINYINT, "-1", Id::UBIGINT, "18446744073709551615", decimalType(18, 0), "1"},
        {Id::TINYINT, "100", Id::TINYINT, "100", decimalType(4, 2), "16960"},
        {Id::TINYINT, "3", Id::FLOAT, "2.5", decimalType(9, 2), "600"},
        // One DECIMAL type on all three sides keeps its scale: 2.50 * 2.00 = 5.00.
        {decimalType(18, 2), "250", decimalType(18, 2), "200", decimalType(18, 2), "500"},
        {decimalType(4, 1), "15", decimalType(4, 1), "15", decimalType(4, 1), "22"},
        // Scale differences beyond the 64-bit table: 1.0 * 1.0 with 18 decimals each into scale 0.
        {decimalType(18, 18), "1000000000000000000", decimalType(18, 18), "1000000000000000000", decimalType(18, 0),
         "1"},
    };
    for (const BinaryCase& c : cases) {
        expectInEveryShape(Operation::PRODUCT, c);
    }
}

} // namespace
} // namespace orvane::arithmetic_test
