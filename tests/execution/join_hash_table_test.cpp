#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "core/exception.hpp"
#include "core/hash.hpp"
#include "execution/hash_tables/row_layout_join_hash_table.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "table_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

// Source rows: (id BIGINT, number BIGINT, text STRING), joined on (number, text), carrying id.
std::vector<LogicalType> sourceTypes() { return {bigintType(), bigintType(), stringType()}; }

class JoinHashTableTest : public ::testing::Test {
protected:
    std::unique_ptr<RowLayoutJoinHashTable> newTable(uint64 capacity = 16384) {
        return std::make_unique<RowLayoutJoinHashTable>(buffers.bufferManager, sourceTypes(),
                                                        std::vector<uint64>{1, 2}, std::vector<uint64>{0},
                                                        capacity, true);
    }

    // Adds rows whose keys are `keys` and whose ids count from firstId.
    static void addRows(RowLayoutJoinHashTable& table, const std::vector<KeyRow>& keys, int64 firstId,
                        std::mt19937_64& random) {
        DataChunk keyChunk;
        keyChunk.initialize(keyRowTypes());
        DataChunk chunk;
        chunk.initialize(sourceTypes());
        for (uint64 offset = 0; offset < keys.size(); offset += STANDARD_VECTOR_SIZE) {
            const uint64 rows = std::min<uint64>(STANDARD_VECTOR_SIZE, keys.size() - offset);
            fillKeyChunk(keyChunk, keys, offset, rows, random);
            chunk.reset();
            for (uint64 i = 0; i < rows; i++) {
                chunk.columns[0].setValue(i, Value(firstId + int64(offset + i)));
            }
            chunk.columns[1].reference(keyChunk.columns[0]);
            chunk.columns[2].reference(keyChunk.columns[1]);
            chunk.count = rows;
            table.addChunk(chunk);
        }
    }

    // Every (probe position, id) pair the probe returns for a chunk of probe keys.
    static std::multiset<std::pair<uint64, int64>> probeAll(RowLayoutJoinHashTable& table, DataChunk& probeKeys) {
        Vector hashes(hashType());
        PRLHashTable::hashChunk(probeKeys, hashes);
        std::multiset<std::pair<uint64, int64>> pairs;
        SelectionVector probeSelection(STANDARD_VECTOR_SIZE);
        SelectionVector pairSelection(STANDARD_VECTOR_SIZE);
        DataChunk result;
        uint64 probeRow = 0;
        uint64 chainOffset = 0;
        while (probeRow < probeKeys.count) {
            table.probe(probeRow, chainOffset, probeKeys, hashes, probeSelection, pairSelection, result);
            EXPECT_LE(result.count, STANDARD_VECTOR_SIZE);
            for (uint64 r = 0; r < result.count; r++) {
                pairs.emplace(probeSelection.getIndex(r), result.getValue(0, r).getValueUnsafe<int64>());
            }
        }
        return pairs;
    }

    TableTestBuffers buffers;
};

// Stored rows come from several threads at once, and each finalize links them on several
// threads; every probe row finds exactly the ids of the stored rows with equal keys, and a key
// with a NULL finds nothing.
TEST_F(JoinHashTableTest, ProbesAndMatchesAgreeWithAMultimapModel) {
    const uint64 seed = 31337;
    SCOPED_TRACE("seed " + std::to_string(seed));
    constexpr uint64 THREADS = 6;
    constexpr uint64 ROWS_PER_THREAD = 12000;
    std::mt19937_64 random(seed);
    auto table = newTable(16);
    std::vector<std::vector<KeyRow>> keys(THREADS);
    std::multimap<KeyRow, int64> model;
    for (uint64 t = 0; t < THREADS; t++) {
        for (uint64 i = 0; i < ROWS_PER_THREAD; i++) {
            keys[t].push_back(randomKeyRow(random, 18000));
            const KeyRow& key = keys[t].back();
            if (std::get<0>(key) && std::get<1>(key)) {
                model.emplace(key, int64(t * ROWS_PER_THREAD + i));
            }
        }
    }
    // Three rounds of adds, each followed by a finalize: the second links only its own rows
    // into the directory of the first (48000 rows fit three quarters of 65536 slots), the
    // third passes that load and links every row anew into a larger one.
    const std::vector<std::vector<uint64>> rounds = {{0, 2, 4}, {1}, {3, 5}};
    const std::vector<uint64> capacities = {65536, 65536, 131072};
    for (uint64 round = 0; round < rounds.size(); round++) {
        std::vector<std::thread> workers;
        for (uint64 t : rounds[round]) {
            workers.emplace_back([&, t] {
                std::mt19937_64 local(seed + t);
                addRows(*table, keys[t], int64(t * ROWS_PER_THREAD), local);
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        EXPECT_FALSE(table->isReady());
        table->finalize(THREADS);
        EXPECT_TRUE(table->isReady());
        EXPECT_EQ(table->getCapacity(), capacities[round]);
    }
    EXPECT_EQ(table->getSize(), THREADS * ROWS_PER_THREAD);

    std::vector<KeyRow> probes;
    for (uint64 i = 0; i < STANDARD_VECTOR_SIZE; i++) {
        probes.push_back(randomKeyRow(random, 12000));
    }
    DataChunk probeKeys;
    probeKeys.initialize(keyRowTypes());
    fillKeyChunk(probeKeys, probes, 0, probes.size(), random);
    std::multiset<std::pair<uint64, int64>> expected;
    for (uint64 i = 0; i < probes.size(); i++) {
        auto [first, last] = model.equal_range(probes[i]);
        for (auto it = first; it != last; ++it) {
            expected.emplace(i, it->second);
        }
    }
    EXPECT_EQ(probeAll(*table, probeKeys), expected);

    Vector hashes(hashType());
    PRLHashTable::hashChunk(probeKeys, hashes);
    SelectionVector matches(STANDARD_VECTOR_SIZE);
    SelectionVector misses(STANDARD_VECTOR_SIZE);
    uint64 matchCount = 0;
    uint64 missCount = 0;
    table->match(probeKeys, hashes, matches, matchCount, misses, missCount);
    ASSERT_EQ(matchCount + missCount, probes.size());
    std::set<uint64> matched;
    for (uint64 k = 0; k < matchCount; k++) {
        matched.insert(matches.getIndex(k));
    }
    for (uint64 k = 0; k < missCount; k++) {
        EXPECT_EQ(matched.count(misses.getIndex(k)), 0u);
    }
    for (uint64 i = 0; i < probes.size(); i++) {
        EXPECT_EQ(matched.count(i) == 1, model.count(probes[i]) > 0) << "probe row " << i;
    }
}

TEST_F(JoinHashTableTest, AProbeStopsAfter1024PairsAndResumes) {
    auto table = newTable();
    std::mt19937_64 random(3);
    const KeyRow hot{7, keyText(7, 4)};
    std::vector<KeyRow> keys(2000, hot);
    keys.push_back({8, "x"});
    addRows(*table, keys, 0, random);
    table->finalize();
    DataChunk probeKeys;
    probeKeys.initialize(keyRowTypes());
    fillKeyChunk(probeKeys, {hot, {8, "x"}}, 0, 2, random);
    Vector hashes(hashType());
    PRLHashTable::hashChunk(probeKeys, hashes);
    SelectionVector probeSelection(STANDARD_VECTOR_SIZE);
    SelectionVector pairSelection(STANDARD_VECTOR_SIZE);
    DataChunk result;
    uint64 probeRow = 0;
    uint64 chainOffset = 0;
    table->probe(probeRow, chainOffset, probeKeys, hashes, probeSelection, pairSelection, result);
    EXPECT_EQ(result.count, STANDARD_VECTOR_SIZE);
    EXPECT_EQ(probeRow, 0u);
    table->probe(probeRow, chainOffset, probeKeys, hashes, probeSelection, pairSelection, result);
    ASSERT_EQ(result.count, 977u);
    for (uint64 r = 0; r < 976; r++) {
        EXPECT_EQ(probeSelection.getIndex(r), 0u);
    }
    EXPECT_EQ(probeSelection.getIndex(976), 1u);
    EXPECT_EQ(result.getValue(0, 976).getValueUnsafe<int64>(), 2000);
    EXPECT_EQ(probeRow, 2u);
}

TEST_F(JoinHashTableTest, FinalizeGrowsOnlyPastThreeQuartersLoad) {
    struct Case {
        uint64 rows;
        uint64 capacity;
    };
    for (const Case& c : {Case{12288, 16384}, Case{12289, 32768}}) {
        auto table = newTable();
        std::mt19937_64 random(c.rows);
        std::vector<KeyRow> keys;
        for (uint64 i = 0; i < c.rows; i++) {
            keys.push_back({int64(i), "t"});
        }
        addRows(*table, keys, 0, random);
        table->finalize();
        EXPECT_EQ(table->getCapacity(), c.capacity);
        DataChunk probeKeys;
        probeKeys.initialize(keyRowTypes());
        fillKeyChunk(probeKeys, keys, c.rows - 1000, 1000, random);
        EXPECT_EQ(probeAll(*table, probeKeys).size(), 1000u);
    }
}

// Rows chained as they are added (the directory sized beforehand by an expectation), rows a
// too small expectation leaves to finalize once the directory passes its load limit, rows
// without any expectation, and rows in blocks of several MiB that sinks make and fill ahead:
// every row is found exactly once, chained neither twice nor never.
TEST_F(JoinHashTableTest, RowsChainedOnAddOrAtFinalizeAreFoundOnce) {
    constexpr uint64 THREADS = 4;
    constexpr uint64 ROWS = 20000;
    std::vector<KeyRow> keys;
    std::multiset<std::pair<uint64, int64>> expected;
    for (uint64 i = 0; i < ROWS; i++) {
        keys.push_back({int64(i), keyText(i, i)});
        expected.emplace(i, int64(i));
    }
    struct Case {
        uint64 expectation;
        uint64 capacity;
    };
    for (const Case& c : {Case{0, 32768}, Case{ROWS, 32768}, Case{100, 32768}, Case{uint64(1) << 20, 2097152}}) {
        const uint64 expectation = c.expectation;
        SCOPED_TRACE("expected rows " + std::to_string(expectation));
        auto table = newTable();
        table->expectRows(expectation, THREADS);
        std::vector<std::thread> workers;
        for (uint64 t = 0; t < THREADS; t++) {
            workers.emplace_back([&, t] {
                std::mt19937_64 local(t);
                const uint64 first = ROWS * t / THREADS;
                const std::vector<KeyRow> part(keys.begin() + first, keys.begin() + ROWS * (t + 1) / THREADS);
                addRows(*table, part, int64(first), local);
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        table->finalize(THREADS);
        EXPECT_EQ(table->getCapacity(), c.capacity);
        std::mt19937_64 random(7);
        std::multiset<std::pair<uint64, int64>> found;
        for (uint64 offset = 0; offset < ROWS; offset += STANDARD_VECTOR_SIZE) {
            DataChunk probeKeys;
            probeKeys.initialize(keyRowTypes());
            const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, ROWS - offset);
            fillKeyChunk(probeKeys, keys, offset, count, random);
            for (const auto& [row, id] : probeAll(*table, probeKeys)) {
                found.emplace(offset + row, id);
            }
        }
        EXPECT_EQ(found, expected);
    }
}

TEST_F(JoinHashTableTest, EmptyChunksLeaveTheTableReady) {
    auto table = newTable();
    EXPECT_TRUE(table->isReady());
    DataChunk chunk;
    chunk.initialize(sourceTypes());
    table->addChunk(chunk);
    EXPECT_TRUE(table->isReady());
    table->finalize();
    EXPECT_EQ(table->getSize(), 0u);
}

TEST_F(JoinHashTableTest, KeyAndTypeChecksAndCasts) {
    auto table = newTable();
    EXPECT_TRUE(table->checkKeysAndPayloads({2, 1}, {0}));
    EXPECT_FALSE(table->checkKeysAndPayloads({2, 1}, {}));
    EXPECT_TRUE(table->checksTypes(sourceTypes()));
    EXPECT_THROW(RowLayoutJoinHashTable(buffers.bufferManager, sourceTypes(), {3}, {0}, 16, true), GenericException);

    std::mt19937_64 random(11);
    std::vector<KeyRow> keys;
    for (uint64 i = 0; i < 3000; i++) {
        keys.push_back({int64(i % 100), keyText(i % 7, i)});
    }
    addRows(*table, keys, 0, random);
    table->finalize();
    RowLayoutJoinHashTable* before = table.get();
    RowLayoutJoinHashTable::cast(buffers.bufferManager, table, sourceTypes());
    EXPECT_EQ(table.get(), before);

    const LogicalType ubigint(LogicalTypeId::UBIGINT);
    RowLayoutJoinHashTable::cast(buffers.bufferManager, table, {ubigint, bigintType(), stringType()});
    EXPECT_NE(table.get(), before);
    EXPECT_FALSE(table->isReady());
    EXPECT_EQ(table->getLayout().types[2], ubigint);
    table->finalize();
    DataChunk probeKeys;
    probeKeys.initialize(keyRowTypes());
    fillKeyChunk(probeKeys, keys, 0, 50, random);
    std::multiset<std::pair<uint64, int64>> pairs = probeAll(*table, probeKeys);
    uint64 expected = 0;
    for (uint64 i = 0; i < 50; i++) {
        expected += uint64(std::count(keys.begin(), keys.end(), keys[i]));
    }
    EXPECT_EQ(pairs.size(), expected);

    auto other = newTable();
    addRows(*other, keys, 5000, random);
    RowLayoutJoinHashTable::castAndCombine(buffers.bufferManager, table, *other);
    table->finalize();
    EXPECT_EQ(table->getSize(), 6000u);
    EXPECT_EQ(probeAll(*table, probeKeys).size(), 2 * expected);
}

// Keys (a, b) whose hash equals that of (a', b') for any a': the vector hash of two BIGINT
// columns is b * M xor a * M * M (M the hash multiplier), so b' = (h xor a' * M * M) / M.
TEST_F(JoinHashTableTest, EqualHashesWithDifferentKeysNeverJoin) {
    constexpr uint64 M = HASH_MULTIPLIER;
    uint64 inverse = M;
    for (int step = 0; step < 6; step++) {
        inverse *= 2 - M * inverse;
    }
    const uint64 hash = uint64(22) * M ^ uint64(11) * M * M;
    const int64 twinFirst = 12345;
    const int64 twinSecond = int64((hash ^ uint64(twinFirst) * M * M) * inverse);

    const std::vector<LogicalType> types = {bigintType(), bigintType(), bigintType()};
    RowLayoutJoinHashTable table(buffers.bufferManager, types, {0, 1}, {2}, 16, true);
    DataChunk chunk;
    chunk.initialize(types);
    chunk.setValue(0, 0, Value(int64(11)));
    chunk.setValue(1, 0, Value(int64(22)));
    chunk.setValue(2, 0, Value(int64(1)));
    chunk.count = 1;
    table.addChunk(chunk);
    table.finalize();

    DataChunk probeKeys;
    probeKeys.initialize({bigintType(), bigintType()});
    probeKeys.setValue(0, 0, Value(twinFirst));
    probeKeys.setValue(1, 0, Value(twinSecond));
    probeKeys.setValue(0, 1, Value(int64(11)));
    probeKeys.setValue(1, 1, Value(int64(22)));
    probeKeys.count = 2;
    Vector hashes(hashType());
    PRLHashTable::hashChunk(probeKeys, hashes);
    ASSERT_EQ(reinterpret_cast<uint64*>(hashes.getData())[0], reinterpret_cast<uint64*>(hashes.getData())[1]);
    EXPECT_EQ(probeAll(table, probeKeys), (std::multiset<std::pair<uint64, int64>>{{1, 1}}));

    SelectionVector matches(STANDARD_VECTOR_SIZE);
    SelectionVector misses(STANDARD_VECTOR_SIZE);
    uint64 matchCount = 0;
    uint64 missCount = 0;
    table.match(probeKeys, hashes, matches, matchCount, misses, missCount);
    ASSERT_EQ(matchCount, 1u);
    EXPECT_EQ(matches.getIndex(0), 1u);
    ASSERT_EQ(missCount, 1u);
    EXPECT_EQ(misses.getIndex(0), 0u);
}

} // namespace
