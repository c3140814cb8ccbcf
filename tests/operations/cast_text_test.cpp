#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/exception.hpp"
#include "core/numeric_helper.hpp"
#include "core/vector_operations.hpp"
#include "operations/cast/cast_messages.hpp"
#include "cast_test_vectors.hpp"

// Casts from and to text through whole vectors: what each target reads from a text, and what
// each source prints, the largest values included.

namespace orvane {
namespace {

using namespace cast_test;

constexpr uint64 SEED = 4411;

// Casts the texts into the type; returns each row's cell ("NULL" for a failed text).
std::vector<std::string> castTexts(const std::vector<std::string>& texts, const LogicalType& target,
                                   bool& converted) {
    Vector source = textVector(texts);
    Vector result = resultVector(target, texts.size());
    converted = VectorOperations::tryCast(source, result, texts.size());
    std::vector<std::string> cells;
    for (uint64 row = 0; row < texts.size(); row++) {
        cells.push_back(cellText(result, row));
    }
    return cells;
}

TEST(CastFromTextTest, EachTargetReadsItsOwnTextForm) {
    struct Case {
        LogicalType target;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {LogicalTypeId::INTEGER, "42", "42"},
        {LogicalTypeId::INTEGER, "  -17  ", "-17"},
        {LogicalTypeId::INTEGER, "12e2", "1200"},
        {LogicalTypeId::INTEGER, "1.0", "NULL"},
        {LogicalTypeId::INTEGER, "", "NULL"},
        {LogicalTypeId::INTEGER, "+", "NULL"},
        {LogicalTypeId::INTEGER, "-", "NULL"},
        {LogicalTypeId::INTEGER, "x", "NULL"},
        {LogicalTypeId::TINYINT, "127", "127"},
        {LogicalTypeId::TINYINT, "-128", "-128"},
        {LogicalTypeId::TINYINT, "128", "NULL"},
        {LogicalTypeId::SMALLINT, "-32769", "NULL"},
        {LogicalTypeId::BIGINT, "9223372036854775807", "9223372036854775807"},
        {LogicalTypeId::BIGINT, "9223372036854775808", "NULL"},
        {LogicalTypeId::UTINYINT, "255", "255"},
        {LogicalTypeId::UTINYINT, "-1", "NULL"},
        {LogicalTypeId::USMALLINT, "65536", "NULL"},
        {LogicalTypeId::UINTEGER, "4294967295", "4294967295"},
        {LogicalTypeId::UBIGINT, "18446744073709551615", "18446744073709551615"},
        {LogicalTypeId::UBIGINT, "18446744073709551616", "NULL"},
        {LogicalTypeId::HASH, "18446744073709551615", "18446744073709551615"},
        {LogicalTypeId::ADDRESS, "7", "7"},
        {LogicalTypeId::FLOAT, "1.5", "1.5"},
        {LogicalTypeId::FLOAT, "3.4e38", "3.4e+38"},
        {LogicalTypeId::FLOAT, "1e39", "NULL"},
        {LogicalTypeId::FLOAT, ".", "NULL"},
        {LogicalTypeId::FLOAT, "inf", "NULL"},
        {LogicalTypeId::FLOAT, "nan", "NULL"},
        {LogicalTypeId::DOUBLE, "1e308", "1e+308"},
        {LogicalTypeId::DOUBLE, "2e308", "NULL"},
        {LogicalTypeId::DOUBLE, "-.5", "-0.5"},
        {LogicalTypeId::BOOLEAN, "true", "1"},
        {LogicalTypeId::BOOLEAN, "FALSE", "0"},
        {LogicalTypeId::BOOLEAN, "1", "1"},
        {LogicalTypeId::BOOLEAN, "0", "0"},
        {LogicalTypeId::BOOLEAN, "2", "NULL"},
        {LogicalTypeId::BOOLEAN, "yes", "NULL"},
        {LogicalTypeId::DATE, "2020-01-01", "18262"},
        {LogicalTypeId::DATE, "1970-01-01", "0"},
        {LogicalTypeId::DATE, " 1969-12-31 ", "-1"},
        {LogicalTypeId::DATE, "2020-02-30", "NULL"},
        {LogicalTypeId::DATE, "18262", "NULL"},
        {LogicalTypeId::DATE, "", "NULL"},
        {LogicalTypeId::TIMESTAMP, "2020-01-01 10:00:00", "1577872800000000"},
        {LogicalTypeId::TIMESTAMP, "1970-01-01 00:00:01.5", "1500000"},
        {LogicalTypeId::TIMESTAMP, "1969-12-31 23:59:59.999999", "-1"},
        {LogicalTypeId::TIMESTAMP, "2020-01-01 25:00:00", "NULL"},
        {LogicalTypeId::TIMESTAMP, "12", "NULL"},
        {LogicalType::createDecimal(5, 2), "1.5", "150"},
        {LogicalType::createDecimal(5, 2), "150", "15000"},
        {LogicalType::createDecimal(5, 2), "-0.05", "-5"},
        {LogicalType::createDecimal(5, 2), "0.125", "13"},
        {LogicalType::createDecimal(5, 2), "999.99", "99999"},
        {LogicalType::createDecimal(5, 2), "1000", "NULL"},
        {LogicalType::createDecimal(5, 2), "1.2.3", "NULL"},
        {LogicalType::createDecimal(4, 4), "0.0007", "7"},
        {LogicalType::createDecimal(18, 4), "-922337203685.4775", "-9223372036854775"},
    };
    for (const Case& c : cases) {
        bool converted = false;
        const auto cells = castTexts({c.text}, c.target, converted);
        EXPECT_EQ(cells[0], c.expected) << '"' << c.text << "\" to " << castTypeName(c.target);
        EXPECT_EQ(converted, c.expected != "NULL") << '"' << c.text << "\" to " << castTypeName(c.target);
    }
}

TEST(CastFromTextTest, TextTargetIsRefused) {
    Vector source = textVector({"a"});
    Vector result = resultVector(LogicalTypeId::STRING, 1);
    try {
        VectorOperations::tryCast(source, result, 1);
        FAIL() << "STRING to STRING through tryCast";
    } catch (const NotImplementedException& error) {
        EXPECT_EQ(std::string(error.what()), UNIMPLEMENTED_CAST_TARGET);
    }
}

struct PrintCase {
    LogicalType source;
    std::vector<int64> values;
    std::vector<std::string> expected;
};

template <class S>
Vector vectorOf(const LogicalType& type, const std::vector<int64>& values) {
    std::vector<S> stored(values.begin(), values.end());
    return flatVector<S>(type, stored);
}

TEST(CastToTextTest, LargestValuesPrintAsTheirNumbers) {
    const PrintCase cases[] = {
        {LogicalTypeId::TINYINT, {127, -128, 0, 126}, {"127", "-128", "0", "126"}},
        {LogicalTypeId::SMALLINT, {32767, -32768}, {"32767", "-32768"}},
        {LogicalTypeId::INTEGER, {2147483647, -2147483648LL, -7}, {"2147483647", "-2147483648", "-7"}},
        {LogicalTypeId::BIGINT,
         {std::numeric_limits<int64>::max(), std::numeric_limits<int64>::min(), 99999999999, -1},
         {"9223372036854775807", "-9223372036854775808", "99999999999", "-1"}},
        {LogicalTypeId::UTINYINT, {255, 254}, {"255", "254"}},
        {LogicalTypeId::BOOLEAN, {1, 0}, {"1", "0"}},
        {LogicalTypeId::USMALLINT, {65535}, {"65535"}},
        {LogicalTypeId::UINTEGER, {4294967295LL}, {"4294967295"}},
        {LogicalTypeId::DATE,
         {0, -1, 18262, 2147483647, 2932896, 2932897, -719163},
         {"1970-01-01", "1969-12-31", "2020-01-01", "5881580-07-11", "9999-12-31", "10000-01-01",
          "0001-12-31 (BC)"}},
        {LogicalTypeId::TIMESTAMP,
         {0, 1500000, 1234, -1, 86400000000LL, std::numeric_limits<int64>::max()},
         {"1970-01-01 00:00:00", "1970-01-01 00:00:01.5", "1970-01-01 00:00:00.001234",
          "1969-12-31 23:59:59.999999", "1970-01-02 00:00:00", "294247-01-10 04:00:54.775807"}},
        {LogicalType::createDecimal(4, 2), {32767, 32766, -32767, 5, -5}, {"327.67", "327.66", "-327.67", "0.05", "-0.05"}},
        {LogicalType::createDecimal(4, 4), {7, -7}, {"0.0007", "-0.0007"}},
        {LogicalType::createDecimal(9, 2), {2147483647}, {"21474836.47"}},
        {LogicalType::createDecimal(18, 2), {100000000000000LL}, {"1000000000000.00"}},
        {LogicalType::createDecimal(18, 4),
         {std::numeric_limits<int64>::max(), std::numeric_limits<int64>::min()},
         {"922337203685477.5807", "-922337203685477.5808"}},
    };
    for (const PrintCase& c : cases) {
        Vector source(c.source, 1);
        visitNumericStorage(c.source.getPhysicalType(), [&](auto storage) {
            using S = decltype(storage);
            if constexpr (std::is_integral_v<S>) {
                source = vectorOf<S>(c.source, c.values);
            }
        });
        Vector result = resultVector(LogicalTypeId::STRING, c.values.size());
        ASSERT_TRUE(VectorOperations::tryCast(source, result, c.values.size())) << castTypeName(c.source);
        for (uint64 row = 0; row < c.values.size(); row++) {
            EXPECT_EQ(cellText(result, row), c.expected[row]) << castTypeName(c.source) << " " << c.values[row];
        }
    }
}

TEST(CastToTextTest, UnsignedAndFloatingMaximaPrintInFull) {
    Vector unsignedSource = flatVector<uint64>(LogicalTypeId::UBIGINT, {std::numeric_limits<uint64>::max(), 100000000000ULL});
    Vector unsignedText = resultVector(LogicalTypeId::STRING, 2);
    ASSERT_TRUE(VectorOperations::tryCast(unsignedSource, unsignedText, 2));
    EXPECT_EQ(cellText(unsignedText, 0), "18446744073709551615");
    EXPECT_EQ(cellText(unsignedText, 1), "100000000000");

    Vector floatSource = flatVector<float>(LogicalTypeId::FLOAT, {FLT_MAX, -FLT_MAX, 1.5f, -0.0f});
    Vector floatText = resultVector(LogicalTypeId::STRING, 4);
    ASSERT_TRUE(VectorOperations::tryCast(floatSource, floatText, 4));
    EXPECT_EQ(cellText(floatText, 0), "340282346638528859811704183484516925440.000000");
    EXPECT_EQ(cellText(floatText, 1), "-340282346638528859811704183484516925440.000000");
    EXPECT_EQ(cellText(floatText, 2), "1.500000");
    EXPECT_EQ(cellText(floatText, 3), "-0.000000");

    Vector doubleSource = flatVector<double>(LogicalTypeId::DOUBLE, {DBL_MAX, 1e10});
    Vector doubleText = resultVector(LogicalTypeId::STRING, 2);
    ASSERT_TRUE(VectorOperations::tryCast(doubleSource, doubleText, 2));
    EXPECT_EQ(cellText(doubleText, 0).size(), 316u);
    EXPECT_EQ(cellText(doubleText, 0).substr(0, 17), "17976931348623157");
    EXPECT_EQ(cellText(doubleText, 1), "10000000000.000000");
}

// Printing a value and reading the text back gives the value again.
TEST(CastToTextTest, PrintedValuesReadBack) {
    std::mt19937_64 random(SEED);
    const LogicalType types[] = {LogicalTypeId::TINYINT,  LogicalTypeId::INTEGER,          LogicalTypeId::BIGINT,
                                 LogicalTypeId::UBIGINT,  LogicalTypeId::DATE,             LogicalTypeId::TIMESTAMP,
                                 LogicalType::createDecimal(4, 2), LogicalType::createDecimal(18, 6),
                                 LogicalTypeId::BOOLEAN};
    constexpr uint64 COUNT = 1024;
    for (const LogicalType& type : types) {
        Vector source(type, COUNT);
        visitNumericStorage(type.getPhysicalType(), [&](auto storage) {
            using S = decltype(storage);
            if constexpr (std::is_integral_v<S>) {
                auto* data = reinterpret_cast<S*>(source.getData());
                for (uint64 row = 0; row < COUNT; row++) {
                    const uint64 bits = random() >> (random() % 64);
                    switch (type.id()) {
                    case LogicalTypeId::BOOLEAN: data[row] = static_cast<S>(bits & 1); break;
                    case LogicalTypeId::DECIMAL: {
                        const uint64 span = 2 * static_cast<uint64>(NumericHelper::POWERS_OF_TEN[type.decimalWidth()]) - 1;
                        data[row] = static_cast<S>(static_cast<int64>(bits % span) - static_cast<int64>(span / 2));
                        break;
                    }
                    default: data[row] = static_cast<S>(bits);
                    }
                }
            }
        });
        Vector text = resultVector(LogicalTypeId::STRING, COUNT);
        ASSERT_TRUE(VectorOperations::tryCast(source, text, COUNT)) << castTypeName(type) << " seed " << SEED;
        Vector back = resultVector(type, COUNT);
        ASSERT_TRUE(VectorOperations::tryCast(text, back, COUNT)) << castTypeName(type) << " seed " << SEED;
        for (uint64 row = 0; row < COUNT; row++) {
            ASSERT_EQ(cellText(back, row), cellText(source, row))
                << castTypeName(type) << " via '" << cellText(text, row) << "', seed " << SEED;
        }
    }
}

} // namespace
} // namespace orvane
