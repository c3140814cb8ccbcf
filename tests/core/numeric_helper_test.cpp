#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/float_to_integer.hpp"
#include "core/numeric_helper.hpp"
#include "core/numeric_limits.hpp"

using namespace orvane;

TEST(NumericLimitsTest, FloatingMinimumIsMostNegativeFinite) {
    EXPECT_EQ(NumericLimits<float>::minimum(), -3.4028235e38f);
    EXPECT_EQ(NumericLimits<double>::minimum(), -1.7976931348623157e308);
    EXPECT_EQ(NumericLimits<double>::maximum(), 1.7976931348623157e308);
    EXPECT_EQ(NumericLimits<int8>::minimum(), -128);
    EXPECT_EQ(NumericLimits<int64>::minimum(), INT64_MIN);
    EXPECT_EQ(NumericLimits<uint64>::maximum(), UINT64_MAX);
    EXPECT_EQ(NumericLimits<uint16>::minimum(), 0);
}

TEST(NumericHelperTest, Tables) {
    for (idx_t i = 1; i < NumericHelper::POWERS_OF_TEN_COUNT; i++) {
        EXPECT_EQ(NumericHelper::POWERS_OF_TEN[i], NumericHelper::POWERS_OF_TEN[i - 1] * 10);
    }
    EXPECT_EQ(NumericHelper::POWERS_OF_TEN_COUNT, 19u);
    EXPECT_EQ(NumericHelper::POWERS_OF_TEN[18], 1000000000000000000LL);
    EXPECT_EQ(NumericHelper::DOUBLE_POWERS_OF_TEN[39], 1e39);
    for (int n = 0; n < 100; n++) {
        const std::string expected = (n < 10 ? "0" : "") + std::to_string(n);
        EXPECT_EQ(std::string(NumericHelper::digits + 2 * n, 2), expected);
    }
}

TEST(NumericHelperTest, UnsignedLengthMatchesPrintedLength) {
    auto printed = [](uint64 v) { return static_cast<int32>(std::to_string(v).size()); };
    // Every boundary 10^k - 1 and 10^k, in each type that holds it.
    for (uint64 power = 1; power <= 1000000000000000000ULL; power *= 10) {
        for (uint64 v : {power - 1, power}) {
            EXPECT_EQ(NumericHelper::unsignedLength<uint64>(v), printed(v)) << v;
            if (v <= UINT32_MAX) {
                EXPECT_EQ(NumericHelper::unsignedLength<uint32>(static_cast<uint32>(v)), printed(v)) << v;
            }
            if (v <= UINT16_MAX) {
                EXPECT_EQ(NumericHelper::unsignedLength<uint16>(static_cast<uint16>(v)), printed(v)) << v;
            }
            if (v <= UINT8_MAX) {
                EXPECT_EQ(NumericHelper::unsignedLength<uint8>(static_cast<uint8>(v)), printed(v)) << v;
            }
        }
    }
    EXPECT_EQ(NumericHelper::unsignedLength<uint64>(0), 1);
    EXPECT_EQ(NumericHelper::unsignedLength<uint64>(9999999999ULL), 10);
    EXPECT_EQ(NumericHelper::unsignedLength<uint64>(10000000000ULL), 11);
    EXPECT_EQ(NumericHelper::unsignedLength<uint64>(UINT64_MAX), 20);
    EXPECT_EQ(NumericHelper::unsignedLength<uint32>(UINT32_MAX), 10);
    EXPECT_EQ(NumericHelper::unsignedLength<uint16>(UINT16_MAX), 5);
    EXPECT_EQ(NumericHelper::unsignedLength<uint8>(UINT8_MAX), 3);
    const unsigned seed = 7;
    std::mt19937_64 random(seed);
    for (int i = 0; i < 10000; i++) {
        const uint64 v = random() >> (random() % 64);
        ASSERT_EQ(NumericHelper::unsignedLength<uint64>(v), printed(v)) << "seed " << seed << " value " << v;
    }
}

TEST(FloatToIntegerTest, TruncatesSaturatesAndZeroesNaN) {
    const double inf = INFINITY;
    EXPECT_EQ(truncateSaturating<int32>(3.9), 3);
    EXPECT_EQ(truncateSaturating<int32>(-3.9), -3);
    EXPECT_EQ(truncateSaturating<int32>(1e20), INT32_MAX);
    EXPECT_EQ(truncateSaturating<int32>(-1e20), INT32_MIN);
    EXPECT_EQ(truncateSaturating<int32>(2147483647.9), INT32_MAX);
    EXPECT_EQ(truncateSaturating<int32>(2147483648.0), INT32_MAX);
    EXPECT_EQ(truncateSaturating<int32>(-2147483648.9), INT32_MIN);
    EXPECT_EQ(truncateSaturating<int32>(NAN), 0);
    EXPECT_EQ(truncateSaturating<int64>(9223372036854775808.0), INT64_MAX);
    EXPECT_EQ(truncateSaturating<int64>(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(truncateSaturating<int64>(-inf), INT64_MIN);
    EXPECT_EQ(truncateSaturating<int64>(9223372036854774784.0), 9223372036854774784LL);
    EXPECT_EQ(truncateSaturating<uint64>(-0.5), 0u);
    EXPECT_EQ(truncateSaturating<uint64>(-1.0), 0u);
    EXPECT_EQ(truncateSaturating<uint64>(inf), UINT64_MAX);
    EXPECT_EQ(truncateSaturating<uint64>(18446744073709551616.0), UINT64_MAX);
    EXPECT_EQ(truncateSaturating<uint64>(18446744073709549568.0), 18446744073709549568ULL);
    EXPECT_EQ(truncateSaturating<uint32>(4294967295.5), UINT32_MAX);
    EXPECT_EQ(truncateSaturating<uint32>(NAN), 0u);
    EXPECT_EQ(truncateSaturating<int8>(200.0f), 127);
    EXPECT_EQ(truncateSaturating<int8>(-200.0f), -128);
    EXPECT_EQ(truncateSaturating<uint8>(255.99f), 255);
}
