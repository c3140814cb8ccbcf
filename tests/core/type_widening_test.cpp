#include <gtest/gtest.h>

#include <vector>

#include "core/type_widening.hpp"

using namespace orvane;

TEST(TypeWideningTest, SingleTypeFunctions) {
    struct Case {
        LogicalType input;
        LogicalType signedBumped;
        LogicalType generalBumped;
        LogicalType logicalBumped;
    };
    const auto date = LogicalType::createDate();
    const auto decimal = LogicalType::createDecimal(12, 2);
    const Case cases[] = {
        {LogicalTypeId::BOOLEAN, LogicalTypeId::SMALLINT, LogicalTypeId::BOOLEAN, LogicalTypeId::BOOLEAN},
        {LogicalTypeId::TINYINT, LogicalTypeId::TINYINT, LogicalTypeId::BIGINT, LogicalTypeId::SMALLINT},
        {LogicalTypeId::INTEGER, LogicalTypeId::INTEGER, LogicalTypeId::BIGINT, LogicalTypeId::BIGINT},
        {LogicalTypeId::BIGINT, LogicalTypeId::BIGINT, LogicalTypeId::BIGINT, LogicalTypeId::BIGINT},
        {LogicalTypeId::UTINYINT, LogicalTypeId::SMALLINT, LogicalTypeId::BIGINT, LogicalTypeId::USMALLINT},
        {LogicalTypeId::USMALLINT, LogicalTypeId::INTEGER, LogicalTypeId::BIGINT, LogicalTypeId::UINTEGER},
        {LogicalTypeId::UINTEGER, LogicalTypeId::BIGINT, LogicalTypeId::BIGINT, LogicalTypeId::UBIGINT},
        {LogicalTypeId::UBIGINT, LogicalTypeId::BIGINT, LogicalTypeId::BIGINT, LogicalTypeId::UBIGINT},
        {LogicalTypeId::HASH, LogicalTypeId::BIGINT, LogicalTypeId::HASH, LogicalTypeId::UBIGINT},
        {LogicalTypeId::FLOAT, LogicalTypeId::FLOAT, LogicalTypeId::DOUBLE, LogicalTypeId::DOUBLE},
        {LogicalTypeId::STRING, LogicalTypeId::STRING, LogicalTypeId::STRING, LogicalTypeId::STRING},
        {date, date, date, date},
        {decimal, decimal, decimal, LogicalType::createDecimal(18, 2)},
        {LogicalType::createDecimal(4, 2), LogicalType::createDecimal(4, 2), LogicalType::createDecimal(4, 2),
         LogicalType::createDecimal(9, 2)},
        {LogicalTypeId::STRUCT, LogicalTypeId::STRUCT, LogicalTypeId::STRUCT, LogicalTypeId::UNKNOWN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getSignedBumpedType(c.input), c.signedBumped) << c.input.toString();
        EXPECT_EQ(getGeneralBumpedType(c.input), c.generalBumped) << c.input.toString();
        EXPECT_EQ(getBumpedLogicalType(c.input), c.logicalBumped) << c.input.toString();
    }
}

TEST(TypeWideningTest, ListFormBumpsByStorage) {
    const std::vector<LogicalType> input = {LogicalTypeId::BOOLEAN, LogicalTypeId::FLOAT,  LogicalTypeId::STRING,
                                            LogicalTypeId::STRUCT,  LogicalType::createDate(),
                                            LogicalType::createDecimal(4, 1)};
    const std::vector<LogicalType> expected = {LogicalTypeId::BIGINT, LogicalTypeId::DOUBLE,  LogicalTypeId::STRING,
                                               LogicalTypeId::UNKNOWN, LogicalTypeId::BIGINT,
                                               LogicalTypeId::BIGINT};
    EXPECT_EQ(getGeneralBumpedType(input), expected);
}

TEST(TypeWideningTest, BumpedPhysicalType) {
    struct Case {
        PhysicalType input;
        PhysicalType expected;
    };
    const Case cases[] = {
        {PhysicalType::TINYINT, PhysicalType::SMALLINT},   {PhysicalType::SMALLINT, PhysicalType::INTEGER},
        {PhysicalType::INTEGER, PhysicalType::BIGINT},     {PhysicalType::BIGINT, PhysicalType::BIGINT},
        {PhysicalType::UTINYINT, PhysicalType::USMALLINT}, {PhysicalType::USMALLINT, PhysicalType::UINTEGER},
        {PhysicalType::UINTEGER, PhysicalType::UBIGINT},   {PhysicalType::UBIGINT, PhysicalType::UBIGINT},
        {PhysicalType::FLOAT, PhysicalType::DOUBLE},       {PhysicalType::STRING, PhysicalType::STRING},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getBumpedPhysicalType(c.input), c.expected) << physicalTypeToString(c.input);
    }
}
