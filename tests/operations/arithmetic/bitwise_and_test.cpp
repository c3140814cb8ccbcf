#include "arithmetic_case_runner.hpp"
#include "operations/arithmetic/arithmetic_operations.hpp"

namespace orvane::arithmetic_test {
namespace {

using Id = LogicalTypeId;

TEST(BitwiseAnd, EdgeValuesInEveryShape) {
    const BinaryCase cases[] = {
        {Id::UBIGINT, "18446744073709551615", Id::UBIGINT, "1023", Id::UBIGINT, "1023"},
        {Id::HASH, "65535", Id::UBIGINT, "1023", Id::UBIGINT, "1023"},
        {Id::HASH, "12345678901234567890", Id::HASH, "255", Id::HASH, "210"},
        {Id::TINYINT, "-1", Id::UTINYINT, "255", Id::SMALLINT, "255"},
        {Id::TINYINT, "-1", Id::TINYINT, "-1", Id::USMALLINT, "65535"},
        {Id::TINYINT, "7", Id::FLOAT, "2.9", Id::TINYINT, "2"},
        {Id::TINYINT, "7", Id::FLOAT, "-2.9", Id::TINYINT, "6"},
        {Id::TINYINT, "-1", Id::FLOAT, "300", Id::TINYINT, "44"},
        {Id::TINYINT, "-1", Id::DOUBLE, "-1", Id::UINTEGER, "0"},
        {Id::TINYINT, "5", Id::FLOAT, "nan", Id::INTEGER, "0"},
        {Id::FLOAT, "-1", Id::DOUBLE, "inf", Id::INTEGER, "2147483647"},
        {Id::TINYINT, "7", Id::TINYINT, "3", decimalType(9, 0), "3"},
        {Id::TINYINT, "-1", decimalType(4, 1), "37", decimalType(4, 0), "3"},
        {decimalType(18, 2), "255", decimalType(18, 2), "15", decimalType(18, 2), "15"},
    };
    for (const BinaryCase& c : cases) {
        expectInEveryShape(Operation::BITWISE_AND, c);
    }
}

// The join hash tables turn hashes into bucket numbers with a CONSTANT mask.
TEST(BitwiseAnd, HashesIntoBucketsWithAConstantMask) {
    std::vector<Cell> hashes;
    for (uint64 row = 0; row < 2000; row++) {
        hashes.push_back(integerCell(static_cast<int128>(row * 0x9E3779B97F4A7C15ULL)));
    }
    Vector left = makeOperand(LogicalTypeId::HASH, hashes, Shape::FLAT);
    Vector mask = makeOperand(LogicalTypeId::UBIGINT, {integerCell(1023)}, Shape::CONSTANT);
    Vector result(LogicalTypeId::UBIGINT, hashes.size());
    VectorOperations::lAnd(left, mask, result, hashes.size());
    ASSERT_EQ(result.getVectorType(), VectorType::FLAT);
    for (uint64 row = 0; row < hashes.size(); row++) {
        ASSERT_EQ(resultCell(result, row).integer, static_cast<int128>((row * 0x9E3779B97F4A7C15ULL) & 1023)) << row;
    }
    EXPECT_FALSE(result.validity().hasWords());
}

} // namespace
} // namespace orvane::arithmetic_test
