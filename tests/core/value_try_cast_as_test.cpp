#include <gtest/gtest.h>

#include <string>

#include "core/error_handler.hpp"
#include "core/value.hpp"

using namespace orvane;

TEST(ValueTryCastAsTest, ConvertsLikeTheVectorCasts) {
    struct Case {
        Value source;
        LogicalType target;
        bool converts;
        Value expected;
    };
    const Case cases[] = {
        {Value("\"42\""), LogicalTypeId::INTEGER, true, Value(int32(42))},
        {Value("42"), LogicalTypeId::BIGINT, true, Value(int64(42))},
        {Value(int32(7)), LogicalTypeId::DOUBLE, true, Value(7.0)},
        {Value(int32(300)), LogicalTypeId::UTINYINT, false, Value(int32(300))},
        {Value("abc"), LogicalTypeId::INTEGER, false, Value("abc")},
        // Failure keeps the unquoted text.
        {Value("\"abc\""), LogicalTypeId::INTEGER, false, Value("abc")},
        {Value(int64(-5)), LogicalTypeId::STRING, true, Value("-5")},
    };
    for (const auto& c : cases) {
        Value result;
        std::string error;
        EXPECT_EQ(c.source.tryCastAs(c.target, result, &error), c.converts)
            << c.source.toString() << " to " << c.target.toString();
        EXPECT_EQ(result, c.expected) << c.source.toString() << " to " << c.target.toString() << " gave "
                                      << result.toString();
        EXPECT_EQ(error.empty(), c.converts) << error;
    }
    Value result;
    EXPECT_FALSE(Value("abc").tryCastAs(LogicalTypeId::INTEGER, result));
}

TEST(ValueTryCastAsTest, OwnTypeReturnsAnUnchangedCopy) {
    Value result;
    EXPECT_TRUE(Value("\"quoted\"").tryCastAs(LogicalTypeId::STRING, result));
    EXPECT_EQ(result, Value("\"quoted\""));
    EXPECT_TRUE(Value(uint16(9)).tryCastAs(LogicalTypeId::USMALLINT, result));
    EXPECT_EQ(result, Value(uint16(9)));
    EXPECT_TRUE(Value::null().tryCastAs(LogicalTypeId::INTEGER, result));
    EXPECT_TRUE(result.isNull());
}

// The target keeps its whole logical type: a DECIMAL scales by its scale and a DATE parses
// date text, although the result is typed by its storage.
TEST(ValueTryCastAsTest, KeepsTheFullTargetType) {
    Value result;
    ASSERT_TRUE(Value("12.34").tryCastAs(LogicalType::createDecimal(9, 2), result));
    EXPECT_EQ(result, Value(int32(1234)));
    ASSERT_TRUE(Value(int32(5)).tryCastAs(LogicalType::createDecimal(9, 2), result));
    EXPECT_EQ(result, Value(int32(500)));
    ASSERT_TRUE(Value(int64(5)).tryCastAs(LogicalType::createDecimal(18, 3), result));
    EXPECT_EQ(result, Value(int64(5000)));
    ASSERT_TRUE(Value("1970-01-11").tryCastAs(LogicalType::createDate(), result));
    EXPECT_EQ(result, Value(int32(10)));
    // A value that does not fit the decimal's width is refused.
    EXPECT_FALSE(Value("123456.7").tryCastAs(LogicalType::createDecimal(4, 1), result));
}
