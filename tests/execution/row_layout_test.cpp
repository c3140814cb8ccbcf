#include <gtest/gtest.h>

#include "execution/functions/aggregate_function.hpp"
#include "execution/rows/row_layout.hpp"
#include "row_test_support.hpp"

using namespace orvane;

namespace {

struct LayoutCase {
    const char* name;
    std::vector<LogicalType> types;
    std::vector<uint64> stateSizes;
    bool aligned;
    uint64 validityWidth;
    bool allConstantSize;
    uint64 heapPointerOffset; // checked only with a heap pointer
    std::vector<uint64> offsets;
    uint64 dataWidth;
    uint64 aggregateWidth;
    uint64 rowWidth;
};

LogicalType type(LogicalTypeId id) { return LogicalType(id); }

TEST(RowLayoutTest, OffsetsAndWidthsPerTypeMix) {
    using enum LogicalTypeId;
    const std::vector<LayoutCase> cases = {
        {"empty", {}, {}, true, 0, true, 0, {}, 0, 0, 0},
        {"bigint string integer", {type(BIGINT), type(STRING), type(INTEGER)}, {}, true, 1, false, 1, {9, 17, 41},
         48, 0, 48},
        {"constant-size with hash", {type(BIGINT), type(INTEGER), type(HASH)}, {}, true, 1, true, 0, {1, 9, 13}, 24,
         0, 24},
        {"one tinyint unaligned", {type(TINYINT)}, {}, false, 1, true, 0, {1}, 2, 0, 2},
        {"one tinyint aligned", {type(TINYINT)}, {}, true, 1, true, 0, {1}, 8, 0, 8},
        {"eight columns, one validity byte",
         {type(BOOLEAN), type(TINYINT), type(SMALLINT), type(INTEGER), type(BIGINT), type(UTINYINT), type(USMALLINT),
          type(UINTEGER)},
         {}, false, 1, true, 0, {1, 2, 3, 5, 9, 17, 18, 20}, 24, 0, 24},
        {"nine columns, two validity bytes",
         {type(UBIGINT), type(FLOAT), type(DOUBLE), type(DATE), type(TIMESTAMP), LogicalType::createDecimal(4, 1),
          LogicalType::createDecimal(9, 2), LogicalType::createDecimal(18, 3), type(ADDRESS)},
         {}, false, 2, true, 0, {2, 10, 14, 22, 26, 34, 36, 40, 48}, 56, 0, 56},
        {"aggregates only", {}, {8, 16}, true, 0, true, 0, {0, 8}, 0, 24, 24},
        {"columns then aggregates", {type(INTEGER), type(STRING)}, {12, 1}, true, 1, false, 1, {9, 13, 40, 52}, 40,
         13, 56},
        {"columns then aggregates unaligned", {type(SMALLINT)}, {4, 2}, false, 1, true, 0, {1, 3, 7}, 3, 6, 9},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        RowLayout layout;
        layout.initializeWithStateSizes(c.types, std::vector<AggregateFunction*>(c.stateSizes.size(), nullptr),
                                        c.stateSizes, c.aligned);
        EXPECT_EQ(layout.validityWidth, c.validityWidth);
        EXPECT_EQ(layout.allConstantSize, c.allConstantSize);
        if (!c.allConstantSize) {
            EXPECT_EQ(layout.heapPointerOffset, c.heapPointerOffset);
        }
        EXPECT_EQ(layout.offsets, c.offsets);
        EXPECT_EQ(layout.dataWidth, c.dataWidth);
        EXPECT_EQ(layout.aggregateWidth, c.aggregateWidth);
        EXPECT_EQ(layout.rowWidth, c.rowWidth);
        EXPECT_EQ(layout.types, c.types);
        EXPECT_EQ(layout.aggregates.size(), c.stateSizes.size());
    }
}

TEST(RowLayoutTest, ReinitialisingReplacesEverything) {
    RowLayout layout;
    layout.initializeWithStateSizes({LogicalTypeId::STRING, LogicalTypeId::BIGINT}, {nullptr}, {16}, true);
    layout.initialize({LogicalTypeId::INTEGER}, true);
    EXPECT_EQ(layout.offsets, std::vector<uint64>({1}));
    EXPECT_TRUE(layout.aggregates.empty());
    EXPECT_TRUE(layout.allConstantSize);
    EXPECT_EQ(layout.rowWidth, 8u);
    EXPECT_EQ(layout.aggregateWidth, 0u);
}

template <uint64 SIZE>
uint64 stateOf() {
    return SIZE;
}

AggregateFunction aggregateWithState(uint64 (*stateSize)()) {
    return AggregateFunction(Function("#test", {LogicalTypeId::INTEGER}, LogicalTypeId::BIGINT), stateSize, nullptr,
                             nullptr, nullptr, nullptr);
}

TEST(RowLayoutTest, AggregateStatesFollowTheCellsAtTheirOwnSizes) {
    AggregateFunction sum = aggregateWithState(stateOf<16>);
    AggregateFunction count = aggregateWithState(stateOf<8>);
    RowLayout layout;
    layout.initialize({LogicalTypeId::SMALLINT}, std::vector<AggregateFunction*>{&sum, &count}, true);
    EXPECT_EQ(layout.offsets, std::vector<uint64>({1, 8, 24}));
    EXPECT_EQ(layout.aggregateWidth, 24u);
    EXPECT_EQ(layout.rowWidth, 32u);
    EXPECT_EQ(layout.aggregates, std::vector<AggregateFunction*>({&sum, &count}));

    layout.initialize(std::vector<AggregateFunction*>{&count}, false);
    EXPECT_EQ(layout.offsets, std::vector<uint64>({0}));
    EXPECT_EQ(layout.dataWidth, 0u);
    EXPECT_EQ(layout.rowWidth, 8u);
}

TEST(RowLayoutTest, DefaultLayoutIsEmpty) {
    RowLayout layout;
    EXPECT_EQ(layout.columnCount(), 0u);
    EXPECT_EQ(layout.rowWidth, 0u);
    EXPECT_FALSE(layout.allConstantSize);
}

TEST(RowLayoutTest, RefusesTypesWithoutStorageAndMismatchedStateSizes) {
    RowLayout layout;
    Raised unknown = raised([&] { layout.initialize({LogicalTypeId::INTEGER, LogicalTypeId::UNKNOWN}, true); });
    EXPECT_EQ(unknown.code, NotImplementedException::CODE);
    EXPECT_EQ(unknown.message, "Invalid type conversion from ConstantType");
    Raised sizes = raised([&] { layout.initializeWithStateSizes({}, {nullptr, nullptr}, {8}, true); });
    EXPECT_EQ(sizes.code, GenericException::CODE);
}

} // namespace
