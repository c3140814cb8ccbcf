#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "execution/rows/row_messages.hpp"
#include "key_match_support.hpp"

using namespace orvane;

namespace {

using RowEqualTest = RowTest;

constexpr double TWO_53 = 9007199254740992.0;
constexpr float FLOAT_NAN = std::numeric_limits<float>::quiet_NaN();
constexpr double DOUBLE_NAN = std::numeric_limits<double>::quiet_NaN();
constexpr double DOUBLE_INFINITY = std::numeric_limits<double>::infinity();

LogicalType plain(LogicalTypeId id) { return LogicalType(id); }

// Edge values of every numeric storage type, each typed by its storage.
std::map<PhysicalType, std::vector<Value>> edgeValues() {
    return {
        {PhysicalType::TINYINT, {int8(-128), int8(-56), int8(-1), int8(0), int8(1), int8(5), int8(44), int8(127)}},
        {PhysicalType::SMALLINT,
         {int16(-32768), int16(-1), int16(0), int16(1), int16(44), int16(200), int16(255), int16(257), int16(261),
          int16(300), int16(32767)}},
        {PhysicalType::INTEGER,
         {std::numeric_limits<int32>::min(), int32(-1), int32(0), int32(5), int32(16777216), int32(16777217),
          std::numeric_limits<int32>::max()}},
        {PhysicalType::BIGINT,
         {std::numeric_limits<int64>::min(), int64(-1), int64(0), int64(5), int64((1LL << 32) + 7), int64(1LL << 53),
          int64((1LL << 53) + 1), std::numeric_limits<int64>::max()}},
        {PhysicalType::UTINYINT, {uint8(0), uint8(1), uint8(5), uint8(200), uint8(255)}},
        {PhysicalType::USMALLINT, {uint16(0), uint16(255), uint16(65535)}},
        {PhysicalType::UINTEGER, {uint32(0), uint32(5), uint32(16777216), uint32(4294967295u)}},
        {PhysicalType::UBIGINT,
         {uint64(0), uint64(5), uint64(1ULL << 53), uint64((1ULL << 53) + 1), uint64(1ULL << 63),
          std::numeric_limits<uint64>::max()}},
        {PhysicalType::FLOAT,
         {-0.0f, 0.0f, 0.1f, 0.5f, 5.0f, 5.5f, -1.0f, 16777216.0f, 9223372036854775808.0f, 18446744073709551616.0f,
          -9223372036854775808.0f, FLOAT_NAN, std::numeric_limits<float>::infinity()}},
        {PhysicalType::DOUBLE,
         {-0.0, 0.1, 0.5, 5.0, 5.7, -1.0, 255.0, TWO_53, TWO_53 + 2, 9223372036854775808.0, -9223372036854775808.0,
          18446744073709551616.0, 4294967295.0, DOUBLE_NAN, -DOUBLE_INFINITY, 1e300, 5e-324}},
    };
}

const std::vector<LogicalTypeId> NUMERIC_IDS = {
    LogicalTypeId::TINYINT,  LogicalTypeId::SMALLINT,  LogicalTypeId::INTEGER,  LogicalTypeId::BIGINT,
    LogicalTypeId::UTINYINT, LogicalTypeId::USMALLINT, LogicalTypeId::UINTEGER, LogicalTypeId::UBIGINT,
    LogicalTypeId::FLOAT,    LogicalTypeId::DOUBLE};

struct KeyCase {
    const char* name;
    LogicalType storedType;
    Value stored;
    LogicalType probeType;
    Value probe;
    bool equal;
};

// One candidate per case, each case its own scenario.
bool keysEqual(BufferManager& buffers, const KeyCase& c) {
    KeyScenario scenario(buffers, {c.storedType}, {{c.stored}}, {c.probeType}, {{c.probe}});
    return equalMatch(scenario, {0}).result == 1;
}

TEST_F(RowEqualTest, SameTypeKeysCompareInline) {
    using enum LogicalTypeId;
    const std::string twenty(20, 'q');
    const std::vector<KeyCase> cases = {
        {"integers", plain(INTEGER), int32(7), plain(INTEGER), int32(7), true},
        {"integers differ", plain(INTEGER), int32(7), plain(INTEGER), int32(8), false},
        {"float zeros", plain(FLOAT), -0.0f, plain(FLOAT), 0.0f, true},
        {"float NaN", plain(FLOAT), FLOAT_NAN, plain(FLOAT), FLOAT_NAN, false},
        {"double NaN", plain(DOUBLE), DOUBLE_NAN, plain(DOUBLE), DOUBLE_NAN, false},
        {"string prefix", plain(STRING), "abcd", plain(STRING), "abc", false},
        {"long strings", plain(STRING), twenty, plain(STRING), twenty, true},
        {"long strings differ at the end", plain(STRING), twenty + "x", plain(STRING), twenty + "y", false},
        {"eleven bytes", plain(STRING), "elevenbytes", plain(STRING), "elevenbytes", true},
        {"empty strings", plain(STRING), "", plain(STRING), "", true},
        {"NULL against NULL", plain(BIGINT), Value::null(), plain(BIGINT), Value::null(), false},
        {"NULL against value", plain(BIGINT), Value::null(), plain(BIGINT), int64(0), false},
        {"value against NULL", plain(STRING), "", plain(STRING), Value::null(), false},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keysEqual(buffers, c), c.equal) << c.name;
    }
}

// The decided cross-type rules, pinned: exact values, DECIMALs at aligned scales.
TEST_F(RowEqualTest, CrossTypeKeysCompareExactly) {
    using enum LogicalTypeId;
    const LogicalType decimal92 = LogicalType::createDecimal(9, 2);
    const LogicalType decimal93 = LogicalType::createDecimal(9, 3);
    const LogicalType decimal41 = LogicalType::createDecimal(4, 1);
    const LogicalType decimal181 = LogicalType::createDecimal(18, 1);
    const LogicalType decimal1818 = LogicalType::createDecimal(18, 18);
    const uint64 maxUnsigned = std::numeric_limits<uint64>::max();
    const std::vector<KeyCase> cases = {
        {"tinyint -1, smallint 255", plain(TINYINT), int8(-1), plain(SMALLINT), int16(255), false},
        {"tinyint 1, smallint 257", plain(TINYINT), int8(1), plain(SMALLINT), int16(257), false},
        {"tinyint -1, smallint -1", plain(TINYINT), int8(-1), plain(SMALLINT), int16(-1), true},
        {"integer 7, bigint 2^32 + 7", plain(INTEGER), int32(7), plain(BIGINT), int64((1LL << 32) + 7), false},
        {"utinyint 200, tinyint -56", plain(UTINYINT), uint8(200), plain(TINYINT), int8(-56), false},
        {"utinyint 200, smallint 200", plain(UTINYINT), uint8(200), plain(SMALLINT), int16(200), true},
        {"uinteger max, integer -1", plain(UINTEGER), uint32(4294967295u), plain(INTEGER), int32(-1), false},
        {"ubigint max, tinyint -1", plain(UBIGINT), maxUnsigned, plain(TINYINT), int8(-1), false},
        {"ubigint max, bigint -1", plain(UBIGINT), maxUnsigned, plain(BIGINT), int64(-1), false},
        {"bigint -1, ubigint max", plain(BIGINT), int64(-1), plain(UBIGINT), maxUnsigned, false},
        {"ubigint 2^63, bigint -2^63", plain(UBIGINT), uint64(1ULL << 63), plain(BIGINT),
         std::numeric_limits<int64>::min(), false},
        {"ubigint 2^63 - 1, bigint max", plain(UBIGINT), uint64((1ULL << 63) - 1), plain(BIGINT),
         std::numeric_limits<int64>::max(), true},
        {"ubigint max, utinyint 255", plain(UBIGINT), maxUnsigned, plain(UTINYINT), uint8(255), false},
        {"integer 5, double 5.7", plain(INTEGER), int32(5), plain(DOUBLE), 5.7, false},
        {"double 5.7, bigint 5", plain(DOUBLE), 5.7, plain(BIGINT), int64(5), false},
        {"integer 5, double 5.0", plain(INTEGER), int32(5), plain(DOUBLE), 5.0, true},
        {"bigint 2^53 + 1, double 2^53", plain(BIGINT), int64((1LL << 53) + 1), plain(DOUBLE), TWO_53, false},
        {"double 2^53, bigint 2^53 + 1", plain(DOUBLE), TWO_53, plain(BIGINT), int64((1LL << 53) + 1), false},
        {"bigint 2^53, double 2^53", plain(BIGINT), int64(1LL << 53), plain(DOUBLE), TWO_53, true},
        {"ubigint max, double 2^64", plain(UBIGINT), maxUnsigned, plain(DOUBLE), 18446744073709551616.0, false},
        {"ubigint 2^63, double 2^63", plain(UBIGINT), uint64(1ULL << 63), plain(DOUBLE), 9223372036854775808.0, true},
        {"ubigint max, double -1", plain(UBIGINT), maxUnsigned, plain(DOUBLE), -1.0, false},
        {"bigint min, double -2^63", plain(BIGINT), std::numeric_limits<int64>::min(), plain(DOUBLE),
         -9223372036854775808.0, true},
        {"integer 16777217, float 2^24", plain(INTEGER), int32(16777217), plain(FLOAT), 16777216.0f, false},
        {"float 0.1, double 0.1", plain(FLOAT), 0.1f, plain(DOUBLE), 0.1, false},
        {"float 0.5, double 0.5", plain(FLOAT), 0.5f, plain(DOUBLE), 0.5, true},
        {"float 5.5, integer 5", plain(FLOAT), 5.5f, plain(INTEGER), int32(5), false},
        {"float 5.0, integer 5", plain(FLOAT), 5.0f, plain(INTEGER), int32(5), true},
        {"float -0.0, integer 0", plain(FLOAT), -0.0f, plain(INTEGER), int32(0), true},
        {"float -0.0, double 0.0", plain(FLOAT), -0.0f, plain(DOUBLE), 0.0, true},
        {"double NaN, float NaN", plain(DOUBLE), DOUBLE_NAN, plain(FLOAT), FLOAT_NAN, false},
        {"float NaN, integer 0", plain(FLOAT), FLOAT_NAN, plain(INTEGER), int32(0), false},
        {"double infinity, bigint max", plain(DOUBLE), DOUBLE_INFINITY, plain(BIGINT),
         std::numeric_limits<int64>::max(), false},
        {"boolean true, integer 1", plain(BOOLEAN), uint8(1), plain(INTEGER), int32(1), true},
        {"boolean true, integer 2", plain(BOOLEAN), uint8(1), plain(INTEGER), int32(2), false},
        {"date, integer day", LogicalType::createDate(), int32(19000), plain(INTEGER), int32(19000), true},
        {"date, date", LogicalType::createDate(), int32(19000), LogicalType::createDate(), int32(19001), false},
        {"date, timestamp of its midnight", LogicalType::createDate(), int32(-1), LogicalType::createTimestamp(),
         int64(-86400000000), true},
        {"date, timestamp of its day number", LogicalType::createDate(), int32(5), LogicalType::createTimestamp(),
         int64(5), false},
        {"timestamp, date of that midnight", LogicalType::createTimestamp(), int64(86400000000),
         LogicalType::createDate(), int32(1), true},
        {"hash, ubigint", plain(HASH), maxUnsigned, plain(UBIGINT), maxUnsigned, true},
        {"decimal 1.50, decimal 0.150", decimal92, int32(150), decimal93, int32(150), false},
        {"decimal 1.50, decimal 1.500", decimal92, int32(150), decimal93, int32(1500), true},
        {"decimal 1.00, integer 1", decimal92, int32(100), plain(INTEGER), int32(1), true},
        {"decimal 1.00, integer 100", decimal92, int32(100), plain(INTEGER), int32(100), false},
        {"integer 1, decimal 1.00", plain(INTEGER), int32(1), decimal92, int32(100), true},
        {"decimal 1.5, double 1.5", decimal181, int64(15), plain(DOUBLE), 1.5, true},
        {"decimal 0.1, double 0.1", decimal41, int16(1), plain(DOUBLE), 0.1, false},
        {"double 0.5, decimal 0.5", plain(DOUBLE), 0.5, decimal41, int16(5), true},
        {"decimal -3.0, float -3", decimal41, int16(-30), plain(FLOAT), -3.0f, true},
        {"decimal 0.999..., decimal 1", decimal1818, int64(999999999999999999LL), plain(BIGINT), int64(1), false},
        {"decimal 9.22..., ubigint", decimal1818, std::numeric_limits<int64>::max(), plain(UBIGINT), uint64(9),
         false},
        {"decimal 1e-18, double 1e-18", decimal1818, int64(1), plain(DOUBLE), 1e-18, false},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keysEqual(buffers, c), c.equal) << c.name;
        // The reference model agrees with every pinned case.
        EXPECT_EQ(exactlyEqualValues(c.stored, c.storedType, c.probe, c.probeType), c.equal) << c.name;
    }
}

// Every pair of numeric storage types, every edge value of one against every edge value of
// the other, checked against the exact reference; join and grouping equality agree on values.
TEST_F(RowEqualTest, EveryTypePairOnEdgeValuesMatchesTheExactReference) {
    const auto edges = edgeValues();
    for (LogicalTypeId storedId : NUMERIC_IDS) {
        for (LogicalTypeId probeId : NUMERIC_IDS) {
            const LogicalType storedType(storedId);
            const LogicalType probeType(probeId);
            SCOPED_TRACE(storedType.toString() + " stored, " + probeType.toString() + " probe");
            std::vector<std::vector<Value>> storedRows;
            std::vector<std::vector<Value>> probeRows;
            std::vector<sel_t> expected;
            for (const Value& stored : edges.at(storedType.getPhysicalType())) {
                for (const Value& probe : edges.at(probeType.getPhysicalType())) {
                    if (exactlyEqualValues(stored, storedType, probe, probeType)) {
                        expected.push_back(sel_t(storedRows.size()));
                    }
                    storedRows.push_back({stored});
                    probeRows.push_back({probe});
                }
            }
            KeyScenario scenario(buffers, {storedType}, storedRows, {probeType}, probeRows);
            const auto candidates = allPositions(storedRows.size());
            const Outcome joined = equalMatch(scenario, candidates);
            EXPECT_EQ(joined.matched, expected);
            EXPECT_EQ(joined.matched.size() + joined.failed.size(), candidates.size());
            EXPECT_EQ(notDistinct(scenario, candidates).matched, expected);
        }
    }
}

TEST_F(RowEqualTest, MatchOverloadKeepsOrderAndCollectsFailures) {
    std::vector<std::vector<Value>> stored;
    std::vector<std::vector<Value>> probe;
    for (int32 i = 0; i < 10; i++) {
        stored.push_back({Value(i), Value(i == 7 ? "seven" : "other")});
        probe.push_back({Value(i == 5 ? 50 : i), Value(i == 9 ? "nine" : i == 7 ? "seven" : "other")});
    }
    const std::vector<LogicalType> types = {LogicalTypeId::INTEGER, LogicalTypeId::STRING};
    KeyScenario scenario(buffers, types, stored, types, probe);
    const Outcome outcome = equalMatch(scenario, {5, 7, 9});
    EXPECT_EQ(outcome.result, 1u);
    EXPECT_EQ(outcome.matched, std::vector<sel_t>({7}));
    EXPECT_EQ(outcome.failed, std::vector<sel_t>({5, 9}));

    // Failures of the first column come first; the second column sees only the survivors.
    const Outcome twoColumns = equalMatch(scenario, {9, 5, 3, 7});
    EXPECT_EQ(twoColumns.matched, std::vector<sel_t>({3, 7}));
    EXPECT_EQ(twoColumns.failed, std::vector<sel_t>({5, 9}));
    EXPECT_EQ(equalMatch(scenario, {9, 5, 3, 7}, false).matched, std::vector<sel_t>({3, 7}));

    // Nothing to compare: the no-match count is reset and no type is examined.
    SelectionVector sel(1);
    uint64 noMatchCount = 3;
    EXPECT_EQ(RowOperations::equal(*scenario.probe, scenario.probeData.get(), scenario.stored.layout,
                                   scenario.addresses, sel, 0, nullptr, noMatchCount),
              0u);
    EXPECT_EQ(noMatchCount, 0u);
}

TEST_F(RowEqualTest, ProbeOverloadNarrowsBothSelectionsInStep) {
    // Stored keys 0..5 as BIGINT; probe keys as INTEGER (cross-type) and as BIGINT (inline).
    std::vector<std::vector<Value>> stored;
    for (int64 i = 0; i < 6; i++) {
        stored.push_back({Value(i * 10)});
    }
    for (LogicalTypeId probeId : {LogicalTypeId::INTEGER, LogicalTypeId::BIGINT}) {
        const LogicalType probeType(probeId);
        SCOPED_TRACE(probeType.toString());
        std::vector<std::vector<Value>> probe;
        for (int32 i = 0; i < 6; i++) {
            const Value key = Value(int64(i * 10)).cast(probeType.getPhysicalType());
            probe.push_back({i == 4 ? Value::null() : key});
        }
        KeyScenario scenario(buffers, {LogicalTypeId::BIGINT}, stored, {probeType}, probe);
        // Pairs (probe row, stored row): (1,1) (2,3) (3,3) (4,4) (0,0) (5,2).
        SelectionVector probeSel = selection({1, 2, 3, 4, 0, 5});
        SelectionVector rowSel = selection({1, 3, 3, 4, 0, 2});
        SelectionVector noMatch(6);
        uint64 noMatchCount = 1;
        const uint64 kept = RowOperations::equal(*scenario.probe, scenario.probeData.get(), scenario.stored.layout,
                                                 scenario.addresses, probeSel, rowSel, 6, &noMatch, noMatchCount);
        ASSERT_EQ(kept, 3u);
        EXPECT_EQ(probeSel.toString(3), selection({1, 3, 0}).toString(3));
        EXPECT_EQ(rowSel.toString(3), selection({1, 3, 0}).toString(3));
        ASSERT_EQ(noMatchCount, 4u);
        EXPECT_EQ(noMatch.getIndex(1), 2u);
        EXPECT_EQ(noMatch.getIndex(2), 4u);
        EXPECT_EQ(noMatch.getIndex(3), 5u);
        // Entries from the new count on are left as they were.
        EXPECT_EQ(probeSel.getIndex(5), 5u);
    }
}

TEST_F(RowEqualTest, CrossTypeMembersServeBothOverloads) {
    KeyScenario scenario(buffers, {LogicalTypeId::SMALLINT}, {{int16(1)}, {int16(2)}, {int16(3)}},
                         {LogicalTypeId::BIGINT}, {{int64(1)}, {int64(9)}, {int64(3)}});
    Vector& probe = scenario.probe->columns[0];
    VectorData& data = scenario.probeData[0];
    const RowLayout& layout = scenario.stored.layout;

    SelectionVector sel = selection({0, 1, 2});
    uint64 count = 3;
    RowOperations::equalCrossType(probe, data, layout, scenario.addresses, sel, count, 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(sel.toString(2), selection({0, 2}).toString(2));

    SelectionVector probeSel = selection({2, 1, 0});
    SelectionVector rowSel = selection({2, 2, 0});
    SelectionVector noMatch(3);
    uint64 noMatchCount = 0;
    count = 3;
    RowOperations::equalCrossType(probe, data, layout, scenario.addresses, probeSel, rowSel, count, 0, &noMatch,
                                  noMatchCount);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(probeSel.toString(2), selection({2, 0}).toString(2));
    EXPECT_EQ(rowSel.toString(2), selection({2, 0}).toString(2));
    EXPECT_EQ(noMatchCount, 1u);
    EXPECT_EQ(noMatch.getIndex(0), 1u);

    probeSel = selection({0, 1});
    rowSel = selection({0, 0});
    count = 2;
    RowOperations::equalCrossType(probe, data, layout, scenario.addresses, probeSel, rowSel, count, 0);
    EXPECT_EQ(count, 1u);
}

TEST_F(RowEqualTest, RefusedTypesRaiseBeforeAnyCandidateChanges) {
    KeyScenario strings(buffers, {LogicalTypeId::STRING}, {{"text"}}, {LogicalTypeId::INTEGER}, {{int32(1)}});
    KeyScenario integers(buffers, {LogicalTypeId::INTEGER}, {{int32(1)}}, {LogicalTypeId::STRING}, {{"text"}});
    for (KeyScenario* scenario : {&strings, &integers}) {
        SelectionVector sel = selection({0});
        SelectionVector noMatch(1);
        uint64 noMatchCount = 0;
        const Raised error = raised([&] {
            RowOperations::equal(*scenario->probe, scenario->probeData.get(), scenario->stored.layout,
                                 scenario->addresses, sel, 1, &noMatch, noMatchCount);
        });
        EXPECT_EQ(error.code, NotImplementedException::CODE);
        EXPECT_EQ(error.message, ROW_EQUAL_TYPE_ERROR);
        EXPECT_EQ(sel.getIndex(0), 0u);
        EXPECT_EQ(noMatchCount, 0u);
        // With nothing to compare no type is examined.
        uint64 count = 0;
        RowOperations::equalCrossType(scenario->probe->columns[0], scenario->probeData[0], scenario->stored.layout,
                                      scenario->addresses, sel, count, 0);
    }

    // Selections are narrowed in place, so one without indices is refused, not written through.
    KeyScenario plainKeys(buffers, {LogicalTypeId::INTEGER}, {{int32(1)}}, {LogicalTypeId::INTEGER}, {{int32(2)}});
    SelectionVector identity;
    uint64 noMatchCount = 0;
    const Raised error = raised([&] {
        RowOperations::equal(*plainKeys.probe, plainKeys.probeData.get(), plainKeys.stored.layout,
                             plainKeys.addresses, identity, 1, nullptr, noMatchCount);
    });
    EXPECT_EQ(error.message, ROW_SELECTION_WITHOUT_INDICES_ERROR);
    // More key columns than the layout holds.
    KeyScenario narrow(buffers, {LogicalTypeId::INTEGER}, {{int32(1)}},
                       {LogicalTypeId::INTEGER, LogicalTypeId::INTEGER}, {{int32(1), int32(1)}});
    EXPECT_EQ(raised([&] { equalMatch(narrow, {0}); }).message, ROW_KEY_COLUMNS_ERROR);
}

} // namespace
