#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.hpp"
#include "join_pairs_test_support.hpp"
#include "operations/join_pairs/join_pair_messages.hpp"
#include "operator_test_support.hpp"
#include "parser/predicate.hpp"

using namespace orvane;
using namespace orvane::join_test;
using orvane::operator_test::raisedMessage;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType DOUBLE(LogicalTypeId::DOUBLE);
const LogicalType STRING(LogicalTypeId::STRING);
const LogicalType HASH(LogicalTypeId::HASH);

DataChunk column(const LogicalType& type, const std::vector<Value>& values) {
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>{type});
    for (uint64 row = 0; row < values.size(); row++) {
        chunk.setValue(0, row, values[row]);
    }
    chunk.count = values.size();
    return chunk;
}

// A chunk of (key, row number) rows.
DataChunk numberedKeys(const LogicalType& type, const std::vector<Value>& keys, int64 firstNumber = 0) {
    DataChunk chunk;
    chunk.initialize({type, BIGINT});
    for (uint64 row = 0; row < keys.size(); row++) {
        chunk.setValue(0, row, keys[row]);
        chunk.setValue(1, row, Value(firstNumber + static_cast<int64>(row)));
    }
    chunk.count = keys.size();
    return chunk;
}

Vector constantHash(uint64 hash) {
    return Vector(Value(hash));
}

// The row numbers (column 1) of the table's rows, in table order.
std::vector<int64> tableNumbers(JoinHashTable& table) {
    std::vector<int64> numbers;
    for (uint64 row = 0; row < table.getDataChunk().count; row++) {
        numbers.push_back(table.getDataChunk().getValue(1, row).getValueUnsafe<int64>());
    }
    return numbers;
}

std::vector<int64> tableNumbersOf(JoinHashTable& table, const std::vector<Pair>& pairs) {
    std::vector<int64> numbers;
    for (const Pair& pair : pairs) {
        numbers.push_back(table.getDataChunk().getValue(1, pair.second).getValueUnsafe<int64>());
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

const std::vector<JoinCondition> KEY_EQUALS = {{0, 0, Binop::EQUAL}};

class BucketedJoinHashTableTest : public ::testing::Test {
protected:
    // A table with keys (0), payloads (1) over the chunks.
    std::unique_ptr<JoinHashTable> built(std::vector<DataChunk>& chunks, uint64 hint = 16) {
        auto table = std::make_unique<JoinHashTable>(&predicate, std::vector<uint64>{0}, std::vector<uint64>{1}, hint);
        buildTable(*table, chunks);
        return table;
    }

    ProbeRun probeKeys(JoinHashTable& table, DataChunk& probe, const std::vector<JoinCondition>& conditions = KEY_EQUALS) {
        Vector hashes = probeHashes(table, probe, {0});
        return probeAll(table, probe, hashes, conditions, conditions[0].binop == Binop::EQUAL);
    }

    Predicate predicate{"b", 2};
};

TEST_F(BucketedJoinHashTableTest, BucketCountIsTheHintRoundedUpToAPowerOfTwo) {
    const std::vector<std::pair<uint64, uint64>> cases = {{0, 1}, {1, 1}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
    for (const auto& [hint, buckets] : cases) {
        EXPECT_EQ(JoinHashTable(&predicate, {0}, {1}, hint).getBuckets(), buckets) << hint;
    }
}

TEST_F(BucketedJoinHashTableTest, EveryMaskHasFourOfSixteenBitsAndFiltersSizesAreChecked) {
    for (uint64 i = 0; i < 1000; i++) {
        const uint64 mask = bloomMask16(i * 0x9e3779b97f4a7c15ULL);
        EXPECT_EQ(std::popcount(mask), 4);
        EXPECT_LT(mask, uint64(1) << 16);
    }
    Vector hashes(HASH);
    reinterpret_cast<uint64*>(hashes.getData())[0] = 11;
    reinterpret_cast<uint64*>(hashes.getData())[1] = 12;
    SelectionVector all;
    EXPECT_EQ(bloomFilterBitVector(0, hashes, all, 2), 0U);
    EXPECT_EQ(bloomFilterBitVector(16, hashes, all, 2), bloomMask16(11) | bloomMask16(12));
    EXPECT_EQ(raisedMessage([&] { bloomFilterBitVector(8, hashes, all, 2); }), BLOOM_SIZE_UNSUPPORTED);
}

// Pieces land bucket after bucket, each bucket's pieces in the order they were published;
// an empty bucket ends where the previous one ends and has no bloom bits.
TEST_F(BucketedJoinHashTableTest, DirectoryHoldsBucketEndsAndBloomBits) {
    JoinHashTable table(&predicate, {0}, {1}, 4);
    DataChunk first = numberedKeys(BIGINT, {Value(int64(1)), Value(int64(2))}, 0);
    DataChunk second = numberedKeys(BIGINT, {Value(int64(3)), Value(int64(4)), Value(int64(5))}, 10);
    DataChunk third = numberedKeys(BIGINT, {Value(int64(6))}, 20);
    Vector toBucketOne = constantHash(5);
    Vector alsoBucketOne = constantHash(9);
    Vector toBucketThree = constantHash(7);
    table.addDataChunkSel(toBucketOne, second);
    table.addDataChunkSel(toBucketThree, third);
    table.addDataChunkSel(alsoBucketOne, first);
    table.initDirectory();
    table.build(0, 1);
    table.build(2, 3);
    table.clearStats();
    const uint64* directory = table.getDirectory();
    const std::vector<uint64> ends = {directory[0] & BUCKET_END_MASK, directory[1] & BUCKET_END_MASK,
                                      directory[2] & BUCKET_END_MASK, directory[3] & BUCKET_END_MASK};
    EXPECT_EQ(ends, (std::vector<uint64>{0, 5, 5, 6}));
    EXPECT_EQ(directory[0] >> BLOOM_SHIFT, 0U);
    EXPECT_EQ(directory[2] >> BLOOM_SHIFT, 0U);
    EXPECT_EQ(directory[1] >> BLOOM_SHIFT, bloomMask16(5) | bloomMask16(9));
    EXPECT_EQ(directory[3] >> BLOOM_SHIFT, bloomMask16(7));
    EXPECT_EQ(tableNumbers(table), (std::vector<int64>{10, 11, 12, 0, 1, 20}));
    // Full entries, bloom bits included.
    EXPECT_EQ(table.toString().substr(0, 21 + std::to_string(directory[1]).size() + 2),
              "HT b:\n\tdirectory: 0, " + std::to_string(directory[1]) + ", ");
}

// A probe row reaches the rows of its bucket only when its hash passes the bucket's bloom bits.
TEST_F(BucketedJoinHashTableTest, BloomBitsRejectAProbeBeforeItsBucketIsRead) {
    JoinHashTable table(&predicate, {0}, {1}, 1);
    DataChunk rows = numberedKeys(BIGINT, {Value(int64(7))});
    Vector stored = constantHash(100);
    table.addDataChunkSel(stored, rows);
    table.initDirectory();
    table.build(0, 0);
    table.clearStats();
    uint64 other = 101;
    while ((bloomMask16(other) & ~bloomMask16(100)) == 0) {
        other++;
    }
    DataChunk probe = column(BIGINT, {Value(int64(7))});
    Vector passing = constantHash(100);
    Vector rejected = constantHash(other);
    EXPECT_EQ(probeAll(table, probe, passing, KEY_EQUALS, true).pairs.size(), 1U);
    EXPECT_EQ(probeAll(table, probe, rejected, KEY_EQUALS, true).pairs.size(), 0U);
}

TEST_F(BucketedJoinHashTableTest, EmptyTableHasOneBucketAndEndsEveryProbeAtOnce) {
    std::vector<DataChunk> none;
    auto table = built(none, 0);
    EXPECT_EQ(table->getBuckets(), 1U);
    EXPECT_EQ(table->getDirectory()[0], 0U);
    EXPECT_EQ(table->getDataChunk().columnCount(), 0U);
    DataChunk probe = column(BIGINT, {Value(int64(1)), Value(int64(2))});
    Vector hashes(HASH);
    uint64 probePos = 0;
    uint64 bucketPos = 0;
    SelectionVector probeSel(STANDARD_VECTOR_SIZE);
    SelectionVector buildSel(STANDARD_VECTOR_SIZE);
    EXPECT_EQ(table->probe(probePos, bucketPos, probe, hashes, probeSel, buildSel, KEY_EQUALS, true), 0U);
    EXPECT_EQ(probePos, 2U);
}

// One probe row matching a whole bucket: batches of at most 1024 pairs resume inside the
// bucket, and the last, shorter batch is returned.
TEST_F(BucketedJoinHashTableTest, ProbeResumesInsideABucketAcrossBatches) {
    struct Case {
        uint64 matches;
        std::vector<uint64> batches;
    };
    for (const Case& c : {Case{2500, {1024, 1024, 452}}, Case{1024, {1024}}, Case{1023, {1023}}}) {
        std::vector<DataChunk> chunks;
        for (uint64 done = 0; done < c.matches; done += STANDARD_VECTOR_SIZE) {
            chunks.push_back(numberedKeys(BIGINT, std::vector<Value>(std::min(c.matches - done, STANDARD_VECTOR_SIZE),
                                                                     Value(int64(42))),
                                          static_cast<int64>(done)));
        }
        auto table = built(chunks);
        DataChunk probe = column(BIGINT, {Value(int64(42))});
        const ProbeRun run = probeKeys(*table, probe);
        EXPECT_EQ(run.batches, c.batches) << c.matches;
        EXPECT_EQ(run.pairs.size(), c.matches);
    }
}

// Keys equal across types land in one bucket: the probe key is brought to the stored type
// first, and a value the stored type does not hold exactly matches nothing. NULL pairs with
// nothing; NaN equals nothing, not even itself; both zeros are equal.
TEST_F(BucketedJoinHashTableTest, EqualKeysOfOtherTypesAndSpecialValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        LogicalType buildType;
        std::vector<Value> build;
        LogicalType probeType;
        std::vector<Value> probe;
        std::vector<Pair> pairs;
    };
    const std::vector<Case> cases = {
        {"integer meets double", DOUBLE, {Value(5.0), Value(5.5)}, LogicalType(LogicalTypeId::INTEGER),
         {Value(int32(5)), Value(int32(6))}, {{0, 0}}},
        {"inexact double matches no integer", LogicalType(LogicalTypeId::INTEGER), {Value(int32(5))}, DOUBLE,
         {Value(5.5), Value(5.0), Value(1e300)}, {{1, 0}}},
        {"integer meets bigint", BIGINT, {Value(int64(-1))}, LogicalType(LogicalTypeId::INTEGER), {Value(int32(-1))},
         {{0, 0}}},
        {"ubigint max is no -1", BIGINT, {Value(int64(-1))}, LogicalType(LogicalTypeId::UBIGINT),
         {Value(std::numeric_limits<uint64>::max())}, {}},
        {"decimals of other scales", LogicalType::createDecimal(9, 2), {Value(int32(150)), Value(int32(151))},
         LogicalType::createDecimal(4, 1), {Value(int16(15))}, {{0, 0}}},
        {"whole decimal meets integer", LogicalType(LogicalTypeId::INTEGER), {Value(int32(3))},
         LogicalType::createDecimal(4, 1), {Value(int16(30)), Value(int16(31))}, {{0, 0}}},
        {"nulls pair with nothing", BIGINT, {Value::null(), Value(int64(1))}, BIGINT, {Value::null(), Value(int64(1))},
         {{1, 1}}},
        {"both zeros, no nan", DOUBLE, {Value(0.0), Value(-0.0), Value(nan)}, DOUBLE, {Value(-0.0), Value(nan)},
         {{0, 0}, {0, 1}}},
        {"eleven and twelve byte texts", STRING,
         {Value("abcdefghijk"), Value("abcdefghijkl"), Value("abcdefghijklm")}, STRING,
         {Value("abcdefghijkl"), Value("abcdefghijk"), Value("abcdefghijkm")}, {{0, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<DataChunk> chunks;
        chunks.push_back(numberedKeys(c.buildType, c.build));
        auto table = built(chunks);
        // The sink chunks are gone: the table's texts live in its own storage.
        chunks.clear();
        DataChunk probe = column(c.probeType, c.probe);
        const ProbeRun run = probeKeys(*table, probe);
        std::vector<Pair> pairs;
        for (const auto& [probeRow, buildRow] : run.pairs) {
            pairs.emplace_back(probeRow, table->getDataChunk().getValue(1, buildRow).getValueUnsafe<int64>());
        }
        EXPECT_EQ(pairs, c.pairs) << c.name;
    }
}

// A CONSTANT probe key gives every probe row the same candidates.
TEST_F(BucketedJoinHashTableTest, ConstantProbeKeys) {
    std::vector<DataChunk> chunks;
    chunks.push_back(numberedKeys(BIGINT, {Value(int64(3)), Value(int64(4)), Value(int64(3))}));
    auto table = built(chunks);
    DataChunk probe;
    probe.initializeEmpty(std::vector<LogicalType>{BIGINT});
    probe.columns[0].reference(Value(int64(3)));
    probe.count = 3;
    const ProbeRun run = probeKeys(*table, probe);
    EXPECT_EQ(run.pairs.size(), 6U);
    for (uint64 i = 0; i < run.pairs.size(); i++) {
        EXPECT_EQ(run.pairs[i].first, i / 2);
    }
}

// An order comparison as first condition compares every stored row, not only the probe row's
// bucket; further conditions keep the order of the pairs.
TEST_F(BucketedJoinHashTableTest, InequalityFirstConditionWalksTheWholeTable) {
    std::vector<DataChunk> chunks;
    std::vector<Value> keys;
    for (int64 i = 0; i < 100; i++) {
        keys.emplace_back(i);
    }
    chunks.push_back(numberedKeys(BIGINT, keys));
    auto table = built(chunks, 64);
    DataChunk probe;
    probe.initialize({BIGINT, BIGINT});
    probe.setValue(0, 0, Value(int64(10)));
    probe.setValue(1, 0, Value(int64(15)));
    probe.count = 1;
    Vector hashes(HASH);
    const ProbeRun less = probeAll(*table, probe, hashes, {{0, 0, Binop::LESS}}, false);
    EXPECT_EQ(less.pairs.size(), 89U);
    const ProbeRun between = probeAll(*table, probe, hashes, {{0, 0, Binop::LESS}, {1, 1, Binop::GREATER_OR_EQUAL}}, false);
    ASSERT_EQ(between.pairs.size(), 5U);
    EXPECT_EQ(tableNumbersOf(*table, between.pairs), (std::vector<int64>{11, 12, 13, 14, 15}));
    EXPECT_EQ(raisedMessage([&] { probeAll(*table, probe, hashes, {{0, 0, Binop::ASSIGN}}, false); }),
              JOIN_COMPARISON_UNSUPPORTED);
    EXPECT_EQ(raisedMessage([&] { probeAll(*table, probe, hashes, {{0, 0, Binop::NONE}}, false); }),
              JOIN_COMPARISON_UNSUPPORTED);
}

TEST_F(BucketedJoinHashTableTest, KeysMatchInOrderPayloadsInAnyOrder) {
    Predicate wide("w", 3);
    JoinHashTable table(&wide, {0, 1}, {2, 1}, 4);
    EXPECT_TRUE(table.checkKeys({0, 1}, {1, 2}));
    // The hash combines the keys in order: another order would hash every probe differently.
    EXPECT_FALSE(table.checkKeys({1, 0}, {1, 2}));
    EXPECT_FALSE(table.checkKeys({0}, {1, 2}));
    EXPECT_FALSE(table.checkKeys({0, 1}, {2}));
}

TEST_F(BucketedJoinHashTableTest, TablesBeyondThirtyTwoBitRowNumbersAreRefused) {
    EXPECT_EQ(raisedMessage([] { JoinHashTable::checkRowCapacity(std::numeric_limits<uint32>::max()); }), "");
    EXPECT_EQ(raisedMessage([] { JoinHashTable::checkRowCapacity(uint64(1) << 32); }),
              std::string(JOIN_TABLE_TOO_LARGE) + "4294967296");
}

} // namespace
