#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "operations/cast/cast_rules.hpp"

namespace orvane {
namespace {

constexpr uint64 SEED = 20240611;

TEST(CastRulesTest, IntegerRangeIsExactAtEveryBound) {
    int8 tiny = 0;
    EXPECT_TRUE(tryCastInteger<int8>(int16(-128), tiny));
    EXPECT_EQ(tiny, -128);
    EXPECT_TRUE(tryCastInteger<int8>(int64(127), tiny));
    EXPECT_FALSE(tryCastInteger<int8>(int16(128), tiny));
    EXPECT_FALSE(tryCastInteger<int8>(int16(-129), tiny));
    EXPECT_FALSE(tryCastInteger<int8>(uint64(18446744073709551615ULL), tiny)) << "never read as -1";
    uint64 big = 0;
    EXPECT_FALSE(tryCastInteger<uint64>(int64(-1), big));
    EXPECT_TRUE(tryCastInteger<uint64>(std::numeric_limits<int64>::max(), big));
    int64 signedBig = 0;
    EXPECT_FALSE(tryCastInteger<int64>(uint64(1) << 63, signedBig));
    EXPECT_TRUE(tryCastInteger<int64>((uint64(1) << 63) - 1, signedBig));
    uint8 small = 7;
    EXPECT_FALSE(tryCastInteger<uint8>(int8(-1), small));
    EXPECT_EQ(small, 7) << "a failed rule leaves its output alone";
}

TEST(CastRulesTest, FloatingToIntegerTruncatesAndFailsOutsideTheRange) {
    struct Case {
        double value;
        bool passes;
        int64 expected;
    };
    const Case tinyintCases[] = {{127.0, true, 127},  {127.5, false, 0},  {-128.0, true, -128},
                                 {-128.5, false, 0},  {-0.7, true, 0},    {2.9, true, 2},
                                 {-2.9, true, -2},    {NAN, false, 0},    {INFINITY, false, 0},
                                 {-INFINITY, false, 0}, {1e300, false, 0}, {-0.0, true, 0}};
    for (const Case& c : tinyintCases) {
        int8 out = 0;
        EXPECT_EQ(tryCastFloatingToInteger<int8>(c.value, out), c.passes) << c.value;
        if (c.passes) {
            EXPECT_EQ(out, c.expected) << c.value;
        }
    }
    uint8 unsignedOut = 0;
    EXPECT_FALSE(tryCastFloatingToInteger<uint8>(-0.5, unsignedOut));
    EXPECT_TRUE(tryCastFloatingToInteger<uint8>(-0.0, unsignedOut));
    EXPECT_FALSE(tryCastFloatingToInteger<uint8>(255.9, unsignedOut));
    EXPECT_TRUE(tryCastFloatingToInteger<uint8>(255.0, unsignedOut));
    EXPECT_EQ(unsignedOut, 255);
}

TEST(CastRulesTest, FloatingBoundsThatRoundUpToAPowerOfTwoFail) {
    int32 integer = 0;
    EXPECT_FALSE(tryCastFloatingToInteger<int32>(2147483648.0f, integer)) << "2^31 is beyond INTEGER";
    EXPECT_TRUE(tryCastFloatingToInteger<int32>(2147483520.0f, integer));
    EXPECT_EQ(integer, 2147483520);
    EXPECT_TRUE(tryCastFloatingToInteger<int32>(-2147483648.0f, integer));
    EXPECT_EQ(integer, std::numeric_limits<int32>::min());
    EXPECT_FALSE(tryCastFloatingToInteger<int32>(2147483647.5, integer));
    EXPECT_TRUE(tryCastFloatingToInteger<int32>(2147483647.0, integer));
    int64 bigint = 0;
    EXPECT_FALSE(tryCastFloatingToInteger<int64>(9223372036854775808.0, bigint));
    EXPECT_FALSE(tryCastFloatingToInteger<int64>(9223372036854775808.0f, bigint));
    EXPECT_TRUE(tryCastFloatingToInteger<int64>(-9223372036854775808.0, bigint));
    EXPECT_EQ(bigint, std::numeric_limits<int64>::min());
    uint64 ubigint = 0;
    EXPECT_FALSE(tryCastFloatingToInteger<uint64>(18446744073709551616.0, ubigint));
    EXPECT_TRUE(tryCastFloatingToInteger<uint64>(18446744073709549568.0, ubigint));
    EXPECT_EQ(ubigint, 18446744073709549568ULL);
    uint32 uinteger = 0;
    EXPECT_FALSE(tryCastFloatingToInteger<uint32>(4294967296.0f, uinteger));
}

// Reference: long double holds every double and every 64-bit bound exactly.
template <class T>
void checkFloatingToIntegerAgainstReference(std::mt19937_64& random, uint64 seed) {
    for (int i = 0; i < 20000; i++) {
        double value;
        switch (i % 3) {
        case 0: value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 70); break;
        case 1: value = static_cast<double>(static_cast<int64>(random())) / std::ldexp(1.0, random() % 64); break;
        default: value = std::bit_cast<double>(random()); break;
        }
        if (random() % 2) {
            value = -value;
        }
        const long double exact = value;
        const bool inRange = std::isfinite(value) && exact >= static_cast<long double>(std::numeric_limits<T>::min()) &&
                             exact <= static_cast<long double>(std::numeric_limits<T>::max());
        T out = 0;
        ASSERT_EQ(tryCastFloatingToInteger<T>(value, out), inRange) << "seed " << seed << " value " << value;
        if (inRange) {
            ASSERT_EQ(static_cast<long double>(out), std::truncl(exact)) << "seed " << seed << " value " << value;
        }
    }
}

TEST(CastRulesTest, FloatingToIntegerMatchesLongDoubleReference) {
    std::mt19937_64 random(SEED);
    checkFloatingToIntegerAgainstReference<int8>(random, SEED);
    checkFloatingToIntegerAgainstReference<int32>(random, SEED);
    checkFloatingToIntegerAgainstReference<int64>(random, SEED);
    checkFloatingToIntegerAgainstReference<uint16>(random, SEED);
    checkFloatingToIntegerAgainstReference<uint64>(random, SEED);
}

TEST(CastRulesTest, DoubleToFloatFailsBeyondTheLargestFloat) {
    float out = 0;
    EXPECT_FALSE(tryCastDoubleToFloat(1e39, out));
    EXPECT_FALSE(tryCastDoubleToFloat(INFINITY, out));
    EXPECT_FALSE(tryCastDoubleToFloat(-INFINITY, out));
    EXPECT_TRUE(tryCastDoubleToFloat(static_cast<double>(FLT_MAX), out));
    EXPECT_EQ(out, FLT_MAX);
    EXPECT_TRUE(tryCastDoubleToFloat(1e-50, out));
    EXPECT_EQ(out, 0.0f);
    EXPECT_TRUE(tryCastDoubleToFloat(NAN, out));
    EXPECT_TRUE(std::isnan(out));
}

TEST(CastRulesTest, DecimalLimitFollowsWidthAndStorage) {
    EXPECT_EQ(decimalLimit<int16>(4), 9999);
    EXPECT_EQ(decimalLimit<int16>(0), 32767) << "a type without a width is bounded by its storage";
    EXPECT_EQ(decimalLimit<int32>(9), 999999999);
    EXPECT_EQ(decimalLimit<int64>(18), 999999999999999999LL);
}

TEST(CastRulesTest, RescalingIsExactAndRoundsHalvesAwayFromZero) {
    struct Case {
        int64 value;
        int32 scaleDifference;
        int32 width;
        bool passes;
        int64 expected;
    };
    const Case cases[] = {
        {25, -1, 4, true, 3},      {-25, -1, 4, true, -3},     {1234, -2, 4, true, 12},
        {-1235, -1, 4, true, -124}, {1235, -1, 4, true, 124},  {24, -1, 4, true, 2},
        {5, 2, 4, true, 500},      {200, 2, 4, false, 0},       {9999, 0, 4, true, 9999},
        {10000, 0, 4, false, 0},   {-15, -1, 18, true, -2},    {123456, -2, 9, true, 1235},
        {(int64(1) << 53) + 1, 1, 18, true, ((int64(1) << 53) + 1) * 10},
        {std::numeric_limits<int64>::max(), 1, 18, false, 0},
        {std::numeric_limits<int64>::min(), -18, 18, true, -9},
    };
    for (const Case& c : cases) {
        int64 out = 0;
        EXPECT_EQ(tryRescaleDecimal<int64>(c.value, c.scaleDifference, decimalLimit<int64>(c.width), out), c.passes)
            << c.value << " by " << c.scaleDifference;
        if (c.passes) {
            EXPECT_EQ(out, c.expected) << c.value << " by " << c.scaleDifference;
        }
    }
    int16 narrow = 0;
    EXPECT_FALSE(tryRescaleDecimal<int16>(int64(100000), 2, decimalLimit<int16>(4), narrow));
    EXPECT_FALSE(tryRescaleDecimal<int16>(uint64(18446744073709551615ULL), 0, decimalLimit<int16>(4), narrow));
}

TEST(CastRulesTest, RescalingMatchesIntegerReference) {
    std::mt19937_64 random(SEED);
    for (int i = 0; i < 50000; i++) {
        const int64 value = static_cast<int64>(random()) >> (random() % 64);
        const int32 difference = static_cast<int32>(random() % 37) - 18;
        const int64 limit = decimalLimit<int64>(static_cast<int32>(random() % 18) + 1);
        // Reference: magnitude rounded by adding half the divisor, then the sign.
        int128 magnitude = value < 0 ? -static_cast<int128>(value) : static_cast<int128>(value);
        int128 power = 1;
        for (int k = 0; k < (difference < 0 ? -difference : difference); k++) {
            power *= 10;
        }
        magnitude = difference >= 0 ? magnitude * power : (magnitude + power / 2) / power;
        const bool fits = magnitude <= limit;
        int64 out = 0;
        ASSERT_EQ(tryRescaleDecimal<int64>(value, difference, limit, out), fits)
            << "seed " << SEED << " value " << value << " by " << difference;
        if (fits) {
            ASSERT_EQ(out, value < 0 ? -static_cast<int64>(magnitude) : static_cast<int64>(magnitude))
                << "seed " << SEED << " value " << value << " by " << difference;
        }
    }
}

TEST(CastRulesTest, FloatingToDecimalUsesTheExactBinaryValue) {
    struct Case {
        double value;
        int32 scale;
        bool passes;
        int64 expected;
    };
    const Case cases[] = {
        {2.5, 0, true, 2},         {-2.5, 0, true, -2},       {0.25, 1, true, 3},
        {-0.25, 1, true, -3},      {static_cast<double>(1.005f), 2, true, 100},
        {1.005, 2, true, 100},     {1.015, 2, true, 101},     {0.0, 3, true, 0},
        {-0.0, 3, true, 0},        {NAN, 2, false, 0},        {INFINITY, 0, false, 0},
        {99.994, 2, true, 9999},   {99.999, 2, true, 10000},  {99.375, 2, true, 9938},  {1e300, 0, false, 0},
        {1e-300, 18, true, 0},
    };
    for (const Case& c : cases) {
        int64 out = 0;
        EXPECT_EQ(tryCastFloatingToDecimal<int64>(c.value, c.scale, decimalLimit<int64>(18), out), c.passes)
            << c.value << " at scale " << c.scale;
        if (c.passes) {
            EXPECT_EQ(out, c.expected) << c.value << " at scale " << c.scale;
        }
    }
    int16 narrow = 0;
    EXPECT_FALSE(tryCastFloatingToDecimal<int16>(99.999, 2, decimalLimit<int16>(4), narrow));
    EXPECT_FALSE(tryCastFloatingToDecimal<int16>(40000.0, 0, decimalLimit<int16>(0), narrow));
}

// Reference: the printer writes the exact decimal expansion of a double; rounding half away
// from zero needs only the first dropped digit.
int128 decimalReference(double value, int32 scale, bool round) {
    char text[1500];
    std::snprintf(text, sizeof(text), "%.1100f", std::fabs(value));
    std::string digits;
    const char* p = text;
    for (; *p != '.'; p++) {
        digits.push_back(*p);
    }
    p++;
    for (int32 k = 0; k < scale; k++) {
        digits.push_back(p[k]);
    }
    int128 magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > (int128(1) << 100)) {
            return magnitude;
        }
    }
    if (round && p[scale] >= '5') {
        magnitude++;
    }
    return value < 0 ? -magnitude : magnitude;
}

TEST(CastRulesTest, FloatingToDecimalMatchesExactDecimalExpansion) {
    std::mt19937_64 random(SEED);
    for (int i = 0; i < 20000; i++) {
        double value = static_cast<double>(static_cast<int64>(random()) >> (random() % 60)) /
                       static_cast<double>(NumericHelper::POWERS_OF_TEN[random() % 19]);
        if (i % 4 == 0) {
            value = static_cast<float>(value);
        }
        const int32 scale = static_cast<int32>(random() % 19);
        const int64 limit = decimalLimit<int64>(18);
        const int128 expected = decimalReference(value, scale, scale > 0);
        const bool fits = expected <= limit && expected >= -static_cast<int128>(limit);
        int64 out = 0;
        ASSERT_EQ(tryCastFloatingToDecimal<int64>(value, scale, limit, out), fits)
            << "seed " << SEED << " value " << value << " scale " << scale;
        if (fits) {
            ASSERT_EQ(out, static_cast<int64>(expected)) << "seed " << SEED << " value " << value << " scale " << scale;
        }
    }
}

TEST(CastRulesTest, DecimalToFloatingDividesOnce) {
    EXPECT_EQ(castDecimalToFloating<double>(int16(105), 2), 1.05);
    EXPECT_EQ(castDecimalToFloating<float>(int16(105), 2), static_cast<float>(1.05));
    EXPECT_EQ(castDecimalToFloating<double>((int64(1) << 53) + 1, 0), 9007199254740992.0);
    EXPECT_EQ(castDecimalToFloating<double>(int64(-250), 2), -2.5);
}

} // namespace
} // namespace orvane
