#include <gtest/gtest.h>

#include "core/error_handler.hpp"
#include "core/types.hpp"

using namespace orvane;

TEST(LogicalTypeTest, DecimalStorageFollowsWidth) {
    struct Case {
        int width;
        PhysicalType storage;
    };
    for (auto c : {Case{-3, PhysicalType::SMALLINT}, Case{4, PhysicalType::SMALLINT}, Case{5, PhysicalType::INTEGER},
                   Case{9, PhysicalType::INTEGER}, Case{10, PhysicalType::BIGINT}, Case{18, PhysicalType::BIGINT}}) {
        EXPECT_EQ(LogicalType::createDecimal(c.width, 0).getPhysicalType(), c.storage) << c.width;
    }
    EXPECT_THROW(LogicalType::createDecimal(19, 0), NotImplementedException);
    EXPECT_THROW(LogicalType::createDecimal(18, 19), NotImplementedException);
    EXPECT_THROW(LogicalType::createDecimal(4, 5), NotImplementedException);
}

TEST(LogicalTypeTest, EqualityComparesDecimalInfo) {
    EXPECT_EQ(LogicalType::createDecimal(9, 3), LogicalType::createDecimal(9, 3));
    EXPECT_NE(LogicalType::createDecimal(9, 3), LogicalType::createDecimal(9, 2));
    EXPECT_NE(LogicalType(LogicalTypeId::DECIMAL), LogicalType::createDecimal(18, 0));
    EXPECT_EQ(LogicalType(LogicalTypeId::DECIMAL).getPhysicalType(), PhysicalType::BIGINT);
    EXPECT_EQ(LogicalType::createDate().toString(), "LogicalType(DATE, PType(INTEGER))");
}

TEST(LogicalTypeTest, FromString) {
    auto decimal = logicalTypeFromString("DECIMAL(10,2)");
    EXPECT_EQ(decimal.decimalWidth(), 10);
    EXPECT_EQ(decimal.decimalScale(), 2);
    EXPECT_EQ(decimal.getPhysicalType(), PhysicalType::BIGINT);
    EXPECT_EQ(logicalTypeFromString("decimal(10,2)").id(), LogicalTypeId::UNKNOWN);
    EXPECT_EQ(logicalTypeFromString("BOOLEAN"), LogicalType(PhysicalType::UTINYINT, LogicalTypeId::BOOLEAN));
    struct Case {
        const char* text;
        const char* message;
    };
    for (auto c : {Case{"DECIMAL(10, 2)", "Invalid DECIMAL scale (expected digits only)"},
                   Case{"DECIMAL(10)", "Invalid DECIMAL type string (expected DECIMAL(p,s))"},
                   Case{"DECIMAL", "Invalid DECIMAL type string (expected DECIMAL(p,s))"},
                   Case{"DECIMAL(x1,2)", "Invalid DECIMAL precision (expected digits only)"},
                   Case{"DECIMAL(99999999999999,2)", "Invalid DECIMAL precision (expected digits only)"},
                   Case{"DECIMAL(19,2)", "DECIMAL type with precision > 18 not supported!"}}) {
        try {
            logicalTypeFromString(c.text);
            ADD_FAILURE() << c.text;
        } catch (const NotImplementedException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(LogicalTypeTest, OperatorCodes) {
    EXPECT_EQ(getFlippedBinop(Binop::LESS_OR_EQUAL), Binop::GREATER_OR_EQUAL);
    EXPECT_EQ(getFlippedBinop(Binop::IS_NULL), Binop::IS_NULL);
    EXPECT_THROW(getFlippedBinop(static_cast<Binop>(8)), NotImplementedException);
    EXPECT_EQ(getCharOperator('%'), Operator::MODULO);
    EXPECT_THROW(getOperatorChar(Operator::NONE), NotImplementedException);
    EXPECT_EQ(nextPowerOfTwo(0), 1u);
    EXPECT_EQ(nextPowerOfTwo(1000), 1024u);
    EXPECT_EQ(nextPowerOfTwo(1025), 2048u);
}
