#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "execution/rows/row_messages.hpp"
#include "key_match_support.hpp"

using namespace orvane;

namespace {

using RowNotDistinctTest = RowTest;

struct GroupCase {
    const char* name;
    LogicalType storedType;
    Value stored;
    LogicalType probeType;
    Value probe;
    bool notDistinct;
};

TEST_F(RowNotDistinctTest, NullsAreEqualToEachOtherAndDistinctFromValues) {
    using enum LogicalTypeId;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<GroupCase> cases = {
        {"NULL, NULL", INTEGER, Value::null(), INTEGER, Value::null(), true},
        {"NULL, value", INTEGER, Value::null(), INTEGER, int32(0), false},
        {"value, NULL", INTEGER, int32(0), INTEGER, Value::null(), false},
        {"string NULLs", STRING, Value::null(), STRING, Value::null(), true},
        {"string NULL, empty string", STRING, Value::null(), STRING, "", false},
        {"cross-type NULLs", TINYINT, Value::null(), DOUBLE, Value::null(), true},
        {"cross-type NULL, value", TINYINT, Value::null(), DOUBLE, 0.0, false},
        {"date NULLs", LogicalType::createDate(), Value::null(), INTEGER, Value::null(), true},
        {"abc, abc", STRING, "abc", STRING, "abc", true},
        {"abcd, abc", STRING, "abcd", STRING, "abc", false},
        {"twenty bytes", STRING, std::string(20, 'z'), STRING, std::string(20, 'z'), true},
        {"empty strings", STRING, "", STRING, "", true},
        {"NaN", DOUBLE, nan, DOUBLE, nan, false},
        {"zeros", FLOAT, 0.0f, FLOAT, -0.0f, true},
        {"date, integer day", LogicalType::createDate(), int32(44), INTEGER, int32(44), true},
        {"tinyint 44, smallint 44", TINYINT, int8(44), SMALLINT, int16(44), true},
        {"tinyint 44, smallint 300", TINYINT, int8(44), SMALLINT, int16(300), false},
        {"double 5.0, integer 5", DOUBLE, 5.0, INTEGER, int32(5), true},
        {"double 5.5, integer 5", DOUBLE, 5.5, INTEGER, int32(5), false},
        {"bigint -1, ubigint max", BIGINT, int64(-1), UBIGINT, std::numeric_limits<uint64>::max(), false},
        {"double 2^53, bigint 2^53 + 1", DOUBLE, 9007199254740992.0, BIGINT, int64((1LL << 53) + 1), false},
        {"decimal 2.5, decimal 2.50", LogicalType::createDecimal(4, 1), int16(25), LogicalType::createDecimal(9, 2),
         int32(250), true},
    };
    for (const GroupCase& c : cases) {
        KeyScenario scenario(buffers, {c.storedType}, {{c.stored}}, {c.probeType}, {{c.probe}});
        EXPECT_EQ(notDistinct(scenario, {0}).result == 1, c.notDistinct) << c.name;
    }
}

TEST_F(RowNotDistinctTest, FailuresAccumulateColumnByColumnInSelectionOrder) {
    // Column 0 is compared inline, column 1 across types. Rows: 0 matches, 1 fails column 0,
    // 2 fails column 1, 3 matches with NULLs, 4 fails column 0.
    const std::vector<LogicalType> storedTypes = {LogicalTypeId::STRING, LogicalTypeId::BIGINT};
    const std::vector<LogicalType> probeTypes = {LogicalTypeId::STRING, LogicalTypeId::INTEGER};
    KeyScenario scenario(buffers, storedTypes,
                         {{"a", int64(1)}, {"b", int64(2)}, {"c", int64(3)}, {Value::null(), Value::null()},
                          {"e", int64(5)}},
                         probeTypes,
                         {{"a", int32(1)}, {"x", int32(2)}, {"c", int32(4)}, {Value::null(), Value::null()},
                          {Value::null(), int32(5)}});
    const Outcome outcome = notDistinct(scenario, {4, 3, 2, 1, 0});
    EXPECT_EQ(outcome.matched, std::vector<sel_t>({3, 0}));
    EXPECT_EQ(outcome.failed, std::vector<sel_t>({4, 1, 2}));

    // Without a no-match selection failures are dropped and the caller's count stays.
    SelectionVector sel = selection({0, 1, 2});
    uint64 noMatchCount = 7;
    const uint64 matched = RowOperations::notDistinctFrom(*scenario.probe, scenario.probeData.get(),
                                                          scenario.stored.layout, scenario.addresses, sel, 3, nullptr,
                                                          noMatchCount);
    EXPECT_EQ(matched, 1u);
    EXPECT_EQ(noMatchCount, 7u);

    // Appending after entries already present.
    SelectionVector noMatch(8);
    noMatchCount = 3;
    sel = selection({1, 0});
    RowOperations::notDistinctFrom(*scenario.probe, scenario.probeData.get(), scenario.stored.layout,
                                   scenario.addresses, sel, 2, &noMatch, noMatchCount);
    EXPECT_EQ(noMatchCount, 4u);
    EXPECT_EQ(noMatch.getIndex(3), 1u);
}

TEST_F(RowNotDistinctTest, CountZeroExaminesNothingAndOtherwiseRefusedTypesRaise) {
    KeyScenario scenario(buffers, {LogicalTypeId::INTEGER}, {{int32(1)}}, {LogicalTypeId::STRING}, {{"one"}});
    SelectionVector sel = selection({0});
    uint64 noMatchCount = 5;
    EXPECT_EQ(RowOperations::notDistinctFrom(*scenario.probe, scenario.probeData.get(), scenario.stored.layout,
                                             scenario.addresses, sel, 0, nullptr, noMatchCount),
              0u);
    EXPECT_EQ(noMatchCount, 0u);
    const Raised error = raised([&] { notDistinct(scenario, {0}); });
    EXPECT_EQ(error.code, NotImplementedException::CODE);
    EXPECT_EQ(error.message, ROW_EQUAL_TYPE_ERROR);
}

} // namespace
