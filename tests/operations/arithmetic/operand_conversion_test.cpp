#include "arithmetic_case_runner.hpp"

namespace orvane::arithmetic_test {
namespace {

using Id = LogicalTypeId;

// Each operand is brought into the result type on its own, then the operation runs there. The
// other operand of these cases is a zero that changes nothing, so the row shows the conversion.
TEST(OperandConversion, IntegerAndFloatingOperandsIntoEveryResult) {
    const BinaryCase cases[] = {
        // Integers: low bits when narrowing, extension by the source's signedness when widening.
        {Id::UTINYINT, "0", Id::SMALLINT, "300", Id::TINYINT, "44"},
        {Id::UTINYINT, "0", Id::SMALLINT, "300", Id::UTINYINT, "44"},
        {Id::UTINYINT, "0", Id::SMALLINT, "-300", Id::TINYINT, "-44"},
        {Id::UTINYINT, "0", Id::INTEGER, "70000", Id::USMALLINT, "4464"},
        {Id::UTINYINT, "0", Id::INTEGER, "70000", Id::SMALLINT, "4464"},
        {Id::UTINYINT, "0", Id::INTEGER, "-2147483648", Id::SMALLINT, "0"},
        {Id::UTINYINT, "0", Id::INTEGER, "-1", Id::UINTEGER, "4294967295"},
        {Id::UTINYINT, "0", Id::INTEGER, "-1", Id::UBIGINT, "18446744073709551615"},
        {Id::UTINYINT, "0", Id::UINTEGER, "4294967295", Id::BIGINT, "4294967295"},
        {Id::UTINYINT, "0", Id::UINTEGER, "4294967295", Id::INTEGER, "-1"},
        {Id::UTINYINT, "0", Id::UTINYINT, "200", Id::TINYINT, "-56"},
        {Id::UTINYINT, "0", Id::UTINYINT, "200", Id::SMALLINT, "200"},
        {Id::UTINYINT, "0", Id::UBIGINT, "18446744073709551615", Id::BIGINT, "-1"},
        // Integers into FLOAT or DOUBLE: rounded once, to nearest.
        {Id::UTINYINT, "0", Id::UBIGINT, "18446744073709551615", Id::DOUBLE, "18446744073709551616"},
        {Id::UTINYINT, "0", Id::UBIGINT, "18446744073709551615", Id::FLOAT, "18446744073709551616"},
        {Id::UTINYINT, "0", Id::BIGINT, "-9223372036854775808", Id::FLOAT, "-9223372036854775808"},
        {Id::UTINYINT, "0", Id::INTEGER, "16777217", Id::FLOAT, "16777216"},
        {Id::UTINYINT, "0", Id::INTEGER, "16777217", Id::DOUBLE, "16777217"},
        {Id::UTINYINT, "0", Id::UINTEGER, "16777217", Id::FLOAT, "16777216"},
        {Id::UTINYINT, "0", Id::BIGINT, "4611686293305294849", Id::FLOAT, "4611686568183201792"},
        {Id::UTINYINT, "0", Id::UBIGINT, "9223372586610589697", Id::FLOAT, "9223373136366403584"},
        // Floating values into integers: truncated toward zero, NaN as 0.
        {Id::UTINYINT, "0", Id::FLOAT, "2.75", Id::TINYINT, "2"},
        {Id::UTINYINT, "0", Id::DOUBLE, "2.75", Id::UBIGINT, "2"},
        {Id::UTINYINT, "0", Id::FLOAT, "-2.75", Id::SMALLINT, "-2"},
        {Id::UTINYINT, "0", Id::DOUBLE, "-2.75", Id::BIGINT, "-2"},
        {Id::UTINYINT, "0", Id::FLOAT, "-0.75", Id::UTINYINT, "0"},
        {Id::UTINYINT, "0", Id::DOUBLE, "-0", Id::UINTEGER, "0"},
        {Id::UTINYINT, "0", Id::DOUBLE, "4294967295.5", Id::UINTEGER, "4294967295"},
        {Id::UTINYINT, "0", Id::DOUBLE, "-2147483648.9", Id::INTEGER, "-2147483648"},
        {Id::UTINYINT, "0", Id::DOUBLE, "2147483647.9", Id::INTEGER, "2147483647"},
        {Id::UTINYINT, "0", Id::DOUBLE, "1e19", Id::UBIGINT, "10000000000000000000"},
        {Id::UTINYINT, "0", Id::FLOAT, "1e19", Id::UBIGINT, "9999999980506447872"},
        {Id::UTINYINT, "0", Id::FLOAT, "nan", Id::TINYINT, "0"},
        {Id::UTINYINT, "0", Id::DOUBLE, "nan", Id::UBIGINT, "0"},
        // DOUBLE into FLOAT: rounded to nearest, overflowing to an infinity.
        {Id::UTINYINT, "0", Id::DOUBLE, "3.5e38", Id::FLOAT, "inf"},
        {Id::UTINYINT, "0", Id::DOUBLE, "-1e300", Id::FLOAT, "-inf"},
        // Floating values into a DECIMAL result: the fraction goes before the rescaling.
        {Id::UTINYINT, "0", Id::FLOAT, "2.75", decimalType(9, 2), "200"},
        {Id::DOUBLE, "1.25", Id::UBIGINT, "0", decimalType(18, 2), "100"},
        {Id::DOUBLE, "-1.99", Id::BIGINT, "0", decimalType(18, 1), "-10"},
        {Id::DOUBLE, "2.5", Id::FLOAT, "2.75", decimalType(18, 1), "40"},
        {Id::DOUBLE, "nan", Id::BIGINT, "7", decimalType(18, 0), "7"},
        {Id::DOUBLE, "70000", Id::UTINYINT, "0", decimalType(4, 0), "4464"},
        {Id::DOUBLE, "400", Id::UTINYINT, "0", decimalType(4, 2), "-25536"},
        {Id::DOUBLE, "3e9", Id::UINTEGER, "0", decimalType(9, 0), "2147483647"},
        {Id::DOUBLE, "32767", Id::UTINYINT, "1", decimalType(4, 0), "-32768"},
        {Id::DOUBLE, "10", Id::UBIGINT, "0", decimalType(18, 18), "-8446744073709551616"},
        {Id::DOUBLE, "0", Id::UBIGINT, "9223372036854775808", decimalType(18, 0), "-9223372036854775808"},
        {Id::DOUBLE, "1e30", Id::UTINYINT, "0", decimalType(4, 0), "-1"},
        {Id::DOUBLE, "1e30", Id::UTINYINT, "0", decimalType(9, 0), "2147483647"},
        {Id::DOUBLE, "inf", Id::UTINYINT, "0", decimalType(18, 0), "9223372036854775807"},
        {Id::DOUBLE, "-1e30", Id::UTINYINT, "0", decimalType(4, 0), "0"},
        {Id::DOUBLE, "-inf", Id::UTINYINT, "0", decimalType(9, 0), "-2147483648"},
        {Id::DOUBLE, "0", Id::USMALLINT, "40000", decimalType(4, 0), "-25536"},
        {Id::DOUBLE, "0", Id::UINTEGER, "3000000000", decimalType(9, 0), "-1294967296"},
        {Id::DOUBLE, "0", Id::UINTEGER, "3000000000", decimalType(18, 0), "3000000000"},
        {Id::DOUBLE, "0", Id::UBIGINT, "18446744073709551615", decimalType(4, 0), "-1"},
        {Id::DOUBLE, "150", Id::UTINYINT, "0", decimalType(4, 2), "15000"},
        // Integer operands into a DECIMAL result keep the low bits of its storage.
        {Id::UTINYINT, "0", Id::BIGINT, "100000", decimalType(4, 0), "-31072"},
        // Into integer results the DOUBLE's fraction is lost before the sum.
        {Id::DOUBLE, "2.75", Id::UTINYINT, "3", Id::INTEGER, "5"},
        {Id::DOUBLE, "-2.75", Id::UTINYINT, "3", Id::INTEGER, "1"},
        {Id::DOUBLE, "-0.5", Id::UTINYINT, "3", Id::INTEGER, "3"},
        {Id::DOUBLE, "250", Id::UTINYINT, "10", Id::UTINYINT, "4"},
        {Id::DOUBLE, "100", Id::UTINYINT, "100", Id::TINYINT, "-56"},
        {Id::DOUBLE, "1", Id::UBIGINT, "18446744073709551615", Id::UBIGINT, "0"},
        {Id::DOUBLE, "1", Id::BIGINT, "9223372036854775807", Id::BIGINT, "-9223372036854775808"},
        {Id::DOUBLE, "1.5", Id::FLOAT, "1.5", Id::INTEGER, "2"},
        {Id::DOUBLE, "16777217", Id::UTINYINT, "1", Id::FLOAT, "16777216"},
        {Id::DOUBLE, "16777217", Id::UTINYINT, "1", Id::DOUBLE, "16777218"},
        {Id::DOUBLE, "0", Id::UINTEGER, "70000", Id::USMALLINT, "4464"},
        {Id::DOUBLE, "-0.75", Id::UTINYINT, "3", Id::UINTEGER, "3"},
    };
    for (const BinaryCase& c : cases) {
        expectInEveryShape(Operation::SUM, c);
    }
    // The right operand is rounded into FLOAT before a single-precision subtraction.
    expectInEveryShape(Operation::DIFFERENCE, {Id::TINYINT, "1", Id::DOUBLE, "16777217", Id::FLOAT, "-16777215"});
}

TEST(OperandConversion, ProductsIntoIntegerAndDecimalResults) {
    const BinaryCase cases[] = {
        {Id::TINYINT, "3", Id::FLOAT, "2.7", Id::TINYINT, "6"},
        {Id::TINYINT, "3", Id::FLOAT, "-2.7", Id::INTEGER, "-6"},
        {Id::TINYINT, "10", Id::FLOAT, "0.1", Id::TINYINT, "0"},
        {Id::TINYINT, "100", Id::DOUBLE, "2.5", Id::TINYINT, "-56"},
        {Id::SMALLINT, "-32768", Id::FLOAT, "-1", Id::SMALLINT, "-32768"},
        {Id::SMALLINT, "-32768", Id::FLOAT, "-1", Id::INTEGER, "32768"},
        {Id::TINYINT, "-128", Id::DOUBLE, "-72057594037927936", Id::BIGINT, "-9223372036854775808"},
        {Id::SMALLINT, "-7", Id::DOUBLE, "3.9", Id::UINTEGER, "4294967275"},
        {Id::TINYINT, "-1", Id::FLOAT, "1", Id::USMALLINT, "65535"},
        {Id::TINYINT, "-1", Id::FLOAT, "1", Id::UBIGINT, "18446744073709551615"},
        {Id::TINYINT, "5", Id::FLOAT, "-0.9", Id::UTINYINT, "0"},
        {Id::TINYINT, "-7", Id::DOUBLE, "-0.5", Id::UINTEGER, "0"},
        {Id::TINYINT, "1", Id::DOUBLE, "4294967295.9", Id::UINTEGER, "4294967295"},
        {Id::SMALLINT, "300", Id::DOUBLE, "1", Id::TINYINT, "44"},
        {Id::SMALLINT, "300", Id::DOUBLE, "1", Id::UTINYINT, "44"},
        // DECIMAL products: stored integers multiplied in 128 bits, then rescaled.
        {Id::TINYINT, "3", decimalType(4, 1), "25", decimalType(9, 2), "750"},
        {Id::TINYINT, "3", Id::TINYINT, "4", decimalType(9, 2), "1200"},
        {decimalType(4, 2), "1234", decimalType(4, 2), "500", decimalType(18, 4), "617000"},
        {decimalType(4, 2), "300", Id::BIGINT, "9223372036854775807", decimalType(18, 0), "9223372036854775805"},
        {Id::TINYINT, "-1", Id::UBIGINT, "18446744073709551615", decimalType(18, 0), "1"},
        {Id::TINYINT, "100", Id::TINYINT, "100", decimalType(4, 2), "16960"},
        {Id::TINYINT, "3", Id::FLOAT, "2.5", decimalType(9, 2), "600"},
        {Id::TINYINT, "9", Id::DOUBLE, "0.99", decimalType(9, 2), "0"},
        {Id::TINYINT, "1", Id::TINYINT, "1", decimalType(18, 18), "1000000000000000000"},
        {decimalType(4, 4), "5000", decimalType(18, 14), "200000000000000", decimalType(18, 0), "1"},
    };
    for (const BinaryCase& c : cases) {
        expectInEveryShape(Operation::PRODUCT, c);
    }
}

// A DECIMAL operand of a larger scale than the result is divided down before it is cut to the
// result's storage, so a value that fits the result keeps it: 1.5 of scale 6 into DECIMAL(4,2)
// is 1.50 (cutting 1500000 to 16 bits first would make it 0).
TEST(OperandConversion, DecimalOperandIsRescaledBeforeItIsCut) {
    const BinaryCase cases[] = {
        {Id::TINYINT, "0", decimalType(18, 6), "1500000", decimalType(4, 2), "150"},
        {Id::TINYINT, "1", decimalType(18, 6), "-1500000", decimalType(4, 2), "-50"},
        {decimalType(18, 4), "-999", decimalType(4, 0), "0", decimalType(18, 0), "0"},
        {decimalType(9, 4), "123456", decimalType(9, 2), "-100", decimalType(9, 2), "1134"},
    };
    for (const BinaryCase& c : cases) {
        expectInEveryShape(Operation::SUM, c);
    }
}

} // namespace
} // namespace orvane::arithmetic_test
