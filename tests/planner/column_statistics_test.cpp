#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/orva_string.hpp"
#include "planner/filters/numeric_statistics.hpp"
#include "planner/filters/statistics_messages.hpp"
#include "planner/filters/segment_statistics.hpp"
#include "planner/filters/string_statistics.hpp"
#include "planner/filters/validity_statistics.hpp"
#include "planner_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

TEST(ColumnStatisticsTest, EmptyNumericStatisticsHoldTheReversedRange) {
    NumericStatistics statistics(LogicalTypeId::INTEGER);
    EXPECT_EQ(statistics.min, Value(std::numeric_limits<int32>::max()));
    EXPECT_EQ(statistics.max, Value(std::numeric_limits<int32>::min()));
    EXPECT_TRUE(statistics.isConstant());
    EXPECT_FALSE(statistics.canHaveNull());
    EXPECT_TRUE(statistics.canHaveNoNull());
    EXPECT_EQ(statistics.toString(), "[Min: 2147483647, Max: -2147483648][Has Null: false]");
}

TEST(ColumnStatisticsTest, NumericZonemap) {
    NumericStatistics statistics(LogicalTypeId::INTEGER, Value(int32(3)), Value(int32(7)));
    struct Case {
        Binop comparison;
        int32 constant;
        PruneResult expected;
    };
    const Case cases[] = {
        {Binop::LESS, 3, PruneResult::NONE_PASS},        {Binop::LESS, 8, PruneResult::ALL_PASS},
        {Binop::LESS, 5, PruneResult::SOME_MAY_PASS},    {Binop::LESS_OR_EQUAL, 2, PruneResult::NONE_PASS},
        {Binop::LESS_OR_EQUAL, 7, PruneResult::ALL_PASS}, {Binop::GREATER, 7, PruneResult::NONE_PASS},
        {Binop::GREATER, 2, PruneResult::ALL_PASS},       {Binop::GREATER_OR_EQUAL, 3, PruneResult::ALL_PASS},
        {Binop::GREATER_OR_EQUAL, 8, PruneResult::NONE_PASS}, {Binop::EQUAL, 8, PruneResult::NONE_PASS},
        {Binop::EQUAL, 5, PruneResult::SOME_MAY_PASS},   {Binop::UNEQUAL, 2, PruneResult::ALL_PASS},
        {Binop::UNEQUAL, 5, PruneResult::SOME_MAY_PASS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statistics.checkZonemap(c.comparison, Value(c.constant)), c.expected)
            << getBinopStr(c.comparison) << " " << c.constant;
    }
    NumericStatistics single(LogicalTypeId::INTEGER, Value(int32(5)), Value(int32(5)));
    EXPECT_EQ(single.checkZonemap(Binop::EQUAL, Value(int32(5))), PruneResult::ALL_PASS);
    EXPECT_EQ(single.checkZonemap(Binop::UNEQUAL, Value(int32(5))), PruneResult::NONE_PASS);
    EXPECT_EQ(raisedMessage([&] { statistics.checkZonemap(Binop::ASSIGN, Value(int32(5))); }),
              planner_messages::NUMERIC_ZONEMAP_COMPARISON);
}

TEST(ColumnStatisticsTest, NumericUpdateMergeAndCopy) {
    SegmentStatistics segment{BaseStatistics::createEmpty(LogicalTypeId::DOUBLE)};
    for (double value : {2.5, -1.0, std::nan(""), 9.0}) {
        NumericStatistics::update(segment, value);
    }
    auto& numeric = static_cast<NumericStatistics&>(*segment.statistics);
    EXPECT_EQ(numeric.min, Value(-1.0));
    EXPECT_EQ(numeric.max, Value(9.0));

    NumericStatistics other(LogicalTypeId::DOUBLE, Value(-4.0), Value(3.0));
    other.validityStats = std::make_unique<ValidityStatistics>(true, true);
    numeric.merge(other);
    EXPECT_EQ(numeric.min, Value(-4.0));
    EXPECT_EQ(numeric.max, Value(9.0));
    EXPECT_TRUE(numeric.canHaveNull());

    auto copy = numeric.copy();
    numeric.validityStats->hasNull = false;
    EXPECT_TRUE(copy->canHaveNull());
    Value minimum;
    Value maximum;
    ASSERT_TRUE(copy->getMinMax(minimum, maximum));
    EXPECT_EQ(minimum, Value(-4.0));
    EXPECT_EQ(maximum, Value(9.0));
    EXPECT_FALSE(StringStatistics(LogicalTypeId::STRING).getMinMax(minimum, maximum));
    EXPECT_FALSE(BaseStatistics(LogicalType::createDate()).getMinMax(minimum, maximum));
}

TEST(ColumnStatisticsTest, ValidityMergesOneWayAndCopiesTheOther) {
    BaseStatistics without(LogicalTypeId::INTEGER);
    BaseStatistics with(LogicalTypeId::INTEGER);
    with.validityStats = std::make_unique<ValidityStatistics>(false, true);
    with.merge(without);
    EXPECT_EQ(with.toString(), "Base Statistics [Has Null: false]");
    without.merge(with);
    EXPECT_EQ(without.toString(), "Base Statistics [Has Null: false]");
    EXPECT_EQ(BaseStatistics(LogicalTypeId::INTEGER).toString(), "Base Statistics []");

    EXPECT_TRUE(ValidityStatistics(false, true).isConstant());
    EXPECT_FALSE(ValidityStatistics(true, true).isConstant());
    EXPECT_EQ(ValidityStatistics(true, false).toString(), "[Has Null: true]");
    auto a = std::make_unique<ValidityStatistics>(true, false);
    auto b = std::make_unique<ValidityStatistics>(false, true);
    auto combined = ValidityStatistics::combine(a, b);
    EXPECT_TRUE(combined->hasNull && combined->hasNoNull);
    EXPECT_EQ(ValidityStatistics::combine(nullptr, nullptr), nullptr);
    EXPECT_FALSE(ValidityStatistics::combine(nullptr, b)->hasNull);
}

TEST(ColumnStatisticsTest, StringPrefixesLengthAndUnicode) {
    StringStatistics statistics(LogicalTypeId::STRING);
    statistics.update(OrvaString("abc"));
    statistics.update(OrvaString("abcdefghij"));
    EXPECT_EQ(statistics.min, (StringStatistics::Prefix{'a', 'b', 'c', 0, 0, 0, 0, 0}));
    EXPECT_EQ(statistics.max, (StringStatistics::Prefix{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
    EXPECT_EQ(statistics.maxStringLength, 10u);
    EXPECT_FALSE(statistics.hasUnicode);
    EXPECT_EQ(statistics.toString(), "[Min: abc, Max: abcdefgh, Has Unicode: false, Max String Length: 10][Has Null: false]");

    statistics.update(OrvaString("\xC3\xA9t\xC3\xA9"));
    EXPECT_TRUE(statistics.hasUnicode);
    // The prefix text stops at the first byte outside ASCII.
    EXPECT_EQ(statistics.toString(),
              "[Min: abc, Max: , Has Unicode: true, Max String Length: 10][Has Null: false]");

    StringStatistics invalid(LogicalTypeId::STRING);
    EXPECT_EQ(raisedMessage([&] { invalid.update(OrvaString(std::string("bad\xFFtext"))); }),
              planner_messages::INVALID_UNICODE_STATISTICS);
    EXPECT_EQ(invalid.maxStringLength, 8u);

    StringStatistics other(LogicalTypeId::STRING);
    other.update(OrvaString("aaa"));
    other.update(OrvaString("twelve bytes"));
    statistics.merge(other);
    EXPECT_EQ(statistics.min, (StringStatistics::Prefix{'a', 'a', 'a', 0, 0, 0, 0, 0}));
    EXPECT_EQ(statistics.maxStringLength, 12u);
    auto copy = statistics.copy();
    EXPECT_EQ(copy->toString(), statistics.toString());
}

TEST(ColumnStatisticsTest, StringZonemap) {
    StringStatistics statistics(LogicalTypeId::STRING);
    statistics.update(OrvaString("bb"));
    statistics.update(OrvaString("yy"));
    struct Case {
        Binop comparison;
        std::string constant;
        PruneResult expected;
    };
    const std::vector<Case> cases = {
        {Binop::EQUAL, "zz", PruneResult::NONE_PASS},      {Binop::EQUAL, "aa", PruneResult::NONE_PASS},
        {Binop::EQUAL, "cc", PruneResult::SOME_MAY_PASS},  {Binop::UNEQUAL, "zz", PruneResult::ALL_PASS},
        {Binop::UNEQUAL, "cc", PruneResult::SOME_MAY_PASS}, {Binop::LESS, "aa", PruneResult::NONE_PASS},
        {Binop::LESS_OR_EQUAL, "c", PruneResult::SOME_MAY_PASS}, {Binop::GREATER, "z", PruneResult::NONE_PASS},
        {Binop::GREATER_OR_EQUAL, "yy", PruneResult::SOME_MAY_PASS}, {Binop::EQUAL, "", PruneResult::SOME_MAY_PASS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statistics.checkZonemap(c.comparison, c.constant), c.expected)
            << getBinopStr(c.comparison) << " " << c.constant;
    }
    StringStatistics longValues(LogicalTypeId::STRING);
    longValues.update(OrvaString("abcdefghXYZ"));
    // Only eight bytes are kept: a longer constant with the same prefix may still match.
    EXPECT_EQ(longValues.checkZonemap(Binop::EQUAL, "abcdefghZ"), PruneResult::SOME_MAY_PASS);
    EXPECT_EQ(raisedMessage([&] { statistics.checkZonemap(Binop::IS_NULL, "x"); }),
              planner_messages::STRING_ZONEMAP_COMPARISON);
}
