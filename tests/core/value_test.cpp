#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/error_handler.hpp"
#include "core/numeric_limits.hpp"
#include "core/value.hpp"

using namespace orvane;

namespace {

template <class FN>
std::string errorOf(FN&& fn) {
    try {
        fn();
    } catch (const NotImplementedException& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(ValueTest, EqualityAndOrdering) {
    EXPECT_TRUE(Value(int8(-1)) < Value(int8(1)));
    EXPECT_FALSE(Value(uint8(255)) < Value(uint8(1)));
    EXPECT_TRUE(Value(uint64(1)) < Value(std::numeric_limits<uint64>::max()));
    EXPECT_TRUE(Value(int64(-5)) < Value(int64(3)));
    EXPECT_TRUE(Value(-0.5) < Value(0.25));
    EXPECT_FALSE(Value(NAN) < Value(1.0));
    EXPECT_TRUE(Value(std::string("ab")) < Value(std::string("abc")));
    EXPECT_TRUE(Value(std::string("a")) < Value(std::string("\xff")));
    EXPECT_TRUE(Value(int32(2)) > Value(int32(1)));
    EXPECT_TRUE(Value(int32(2)) >= Value(int32(2)));
    EXPECT_TRUE(Value(int32(2)) <= Value(int32(2)));

    EXPECT_EQ(Value::null(), Value::null());
    EXPECT_NE(Value::null(), Value(int32(0)));
    EXPECT_NE(Value(int32(1)), Value(int64(1)));
    EXPECT_EQ(Value(0.0), Value(-0.0));
    EXPECT_NE(Value(NAN), Value(NAN));
    EXPECT_EQ(Value("text"), Value(std::string("text")));
    EXPECT_NE(Value(std::string("a\0b", 3)), Value(std::string("a\0c", 3)));
}

TEST(ValueTest, NullIsTheFlagOnly) {
    const Value null = Value::null();
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.getPhysicalType(), PhysicalType::INTEGER);
    EXPECT_EQ(null.getValueUnsafe<int64>(), 0);
    EXPECT_EQ(null.toString(), "NULL");
    // The largest value of every type is an ordinary value that prints as its number.
    struct Case {
        PhysicalType type;
        const char* maximum;
        const char* minimum;
    };
    const Case cases[] = {
        {PhysicalType::TINYINT, "127", "-128"},
        {PhysicalType::SMALLINT, "32767", "-32768"},
        {PhysicalType::INTEGER, "2147483647", "-2147483648"},
        {PhysicalType::BIGINT, "9223372036854775807", "-9223372036854775808"},
        {PhysicalType::UTINYINT, "255", "0"},
        {PhysicalType::USMALLINT, "65535", "0"},
        {PhysicalType::UINTEGER, "4294967295", "0"},
        {PhysicalType::UBIGINT, "18446744073709551615", "0"},
    };
    for (const auto& c : cases) {
        const Value maximum = Value::maximumValue(c.type);
        EXPECT_FALSE(maximum.isNull());
        EXPECT_EQ(maximum.getPhysicalType(), c.type);
        EXPECT_EQ(maximum.toString(), c.maximum);
        EXPECT_EQ(Value::minimumValue(c.type).toString(), c.minimum);
        EXPECT_NE(maximum, Value::null());
    }
    EXPECT_EQ(Value::maximumValue(PhysicalType::DOUBLE).toString(),
              std::to_string(std::numeric_limits<double>::max()));
    EXPECT_EQ(Value::minimumValue(PhysicalType::FLOAT).getValueUnsafe<float>(), -3.4028235e38f);
    EXPECT_EQ(errorOf([] { Value::maximumValue(PhysicalType::STRING); }), "Maximum value not implemented.");
    EXPECT_EQ(errorOf([] { Value::minimumValue(PhysicalType::UNKNOWN); }), "Minimum value not implemented.");
}

TEST(ValueTest, ToString) {
    struct Case {
        Value value;
        const char* text;
    };
    const Case cases[] = {
        {Value(int8(-7)), "-7"},      {Value(uint8(65)), "65"},           {Value(int16(-300)), "-300"},
        {Value(float(0.1f)), "0.100000"}, {Value(1.5), "1.500000"},       {Value(-2.0), "-2.000000"},
        {Value("abc"), "abc"},        {Value(uint32(4000000000U)), "4000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toString(), c.text);
    }
}

TEST(ValueTest, CastBetweenNumbers) {
    struct Case {
        Value source;
        PhysicalType target;
        Value expected;
    };
    const Case cases[] = {
        {Value(int32(300)), PhysicalType::TINYINT, Value(int8(44))},
        {Value(int32(-1)), PhysicalType::UBIGINT, Value(std::numeric_limits<uint64>::max())},
        {Value(int8(-1)), PhysicalType::USMALLINT, Value(uint16(65535))},
        {Value(uint8(200)), PhysicalType::SMALLINT, Value(int16(200))},
        {Value(uint32(4000000000U)), PhysicalType::INTEGER, Value(int32(-294967296))},
        {Value(int64(-2)), PhysicalType::UINTEGER, Value(uint32(4294967294U))},
        {Value(int64(1) << 40), PhysicalType::DOUBLE, Value(1099511627776.0)},
        {Value(3.9), PhysicalType::INTEGER, Value(int32(3))},
        {Value(-3.9), PhysicalType::INTEGER, Value(int32(-3))},
        {Value(1e20), PhysicalType::INTEGER, Value(int32(2147483647))},
        {Value(-1e20), PhysicalType::INTEGER, Value(int32(-2147483647 - 1))},
        {Value(NAN), PhysicalType::BIGINT, Value(int64(0))},
        // Narrow targets saturate into int32 first, then keep the low bits.
        {Value(1e20), PhysicalType::TINYINT, Value(int8(-1))},
        {Value(300.7f), PhysicalType::UTINYINT, Value(uint8(44))},
        {Value(-1.5), PhysicalType::USMALLINT, Value(uint16(65535))},
        {Value(5e9), PhysicalType::UINTEGER, Value(uint32(4294967295U))},
        {Value(-5.0), PhysicalType::UINTEGER, Value(uint32(0))},
        {Value(-5.0), PhysicalType::UBIGINT, Value(uint64(0))},
        {Value(1e300), PhysicalType::BIGINT, Value(std::numeric_limits<int64>::max())},
        {Value(-INFINITY), PhysicalType::BIGINT, Value(std::numeric_limits<int64>::min())},
        {Value(1e300), PhysicalType::UBIGINT, Value(std::numeric_limits<uint64>::max())},
        {Value(0.5), PhysicalType::FLOAT, Value(0.5f)},
        {Value(int16(7)), PhysicalType::SMALLINT, Value(int16(7))},
    };
    for (const auto& c : cases) {
        const Value result = c.source.cast(c.target);
        EXPECT_EQ(result, c.expected) << c.source.toString() << " to " << physicalTypeToString(c.target)
                                      << " gave " << result.toString();
        EXPECT_FALSE(result.isNull());
    }
}

TEST(ValueTest, CastToAndFromStrings) {
    const Value nullString = Value::null().cast(PhysicalType::STRING);
    EXPECT_TRUE(nullString.isNull());
    EXPECT_EQ(nullString.getPhysicalType(), PhysicalType::INTEGER);
    EXPECT_EQ(Value(std::string("ab\0cd", 5)).cast(PhysicalType::STRING), Value("ab"));
    EXPECT_EQ(Value(int64(-12)).cast(PhysicalType::STRING), Value("-12"));
    EXPECT_EQ(Value(2.5f).cast(PhysicalType::STRING), Value("2.500000"));
    EXPECT_EQ(errorOf([] { Value("12").cast(PhysicalType::INTEGER); }), "Term getValue not supported");
    EXPECT_EQ(errorOf([] { Value(int32(1)).cast(PhysicalType::UNKNOWN); }), "Cast not implemented.");
    Value unknown(int32(1));
    unknown.setConstantType(PhysicalType::UNKNOWN);
    EXPECT_EQ(errorOf([&] { unknown.cast(PhysicalType::BIGINT); }), "Term getValue not supported");
}

TEST(ValueTest, CastFromMemory) {
    const int16 smallint = -2;
    const double number = 6.25;
    const uint64 large = std::numeric_limits<uint64>::max();
    EXPECT_EQ(Value::cast(PhysicalType::SMALLINT, reinterpret_cast<const_data_ptr_t>(&smallint)), Value(int16(-2)));
    EXPECT_EQ(Value::cast(PhysicalType::DOUBLE, reinterpret_cast<const_data_ptr_t>(&number)), Value(6.25));
    EXPECT_EQ(Value::cast(PhysicalType::UBIGINT, reinterpret_cast<const_data_ptr_t>(&large)), Value(large));
    const std::string longText = "a text longer than the inline bytes";
    for (const std::string& text : {std::string("short"), longText, std::string()}) {
        OrvaString stored(text);
        EXPECT_EQ(Value::cast(PhysicalType::STRING, reinterpret_cast<const_data_ptr_t>(&stored)), Value(text));
    }
    EXPECT_EQ(errorOf([&] { Value::cast(PhysicalType::UNKNOWN, reinterpret_cast<const_data_ptr_t>(&large)); }),
              "Cast not implemented.");
}

TEST(ValueTest, QuotedStringsCopiesAndMoves) {
    EXPECT_TRUE(Value("\"x\"").isDoubleQuotedString());
    EXPECT_TRUE(Value("\"\"").isDoubleQuotedString());
    EXPECT_FALSE(Value("\"").isDoubleQuotedString());
    EXPECT_FALSE(Value("\"x").isDoubleQuotedString());
    Value quotedNumber(int32(34));
    EXPECT_FALSE(quotedNumber.isDoubleQuotedString());

    Value source("a text that does not fit any small buffer");
    const Value copy = source.clone();
    EXPECT_EQ(copy, source);
    Value moved = std::move(source);
    EXPECT_EQ(moved, copy);
    EXPECT_TRUE(source.getValueUnsafe<std::string>().empty()); // NOLINT: a move leaves the text empty
    Value setType(int32(-1));
    setType.setConstantType(PhysicalType::UINTEGER);
    EXPECT_EQ(setType, Value(uint32(4294967295U)));
}
