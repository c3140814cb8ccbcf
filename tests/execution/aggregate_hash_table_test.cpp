#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "core/exception.hpp"
#include "engine/catalog/client_context.hpp"
#include "execution/hash_tables/aggregate_prl_hash_table.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "table_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

// What a group holds: the sum of its non-NULL values (none: NULL) and their count.
struct GroupState {
    std::optional<int64> sum;
    uint64 count = 0;

    void add(std::optional<int64> value) {
        if (value) {
            sum = int64(uint64(sum.value_or(0)) + uint64(*value));
            count++;
        }
    }
    bool operator==(const GroupState& other) const = default;
};

using GroupModel = std::map<KeyRow, GroupState>;

struct InputRow {
    KeyRow group;
    std::optional<int64> value;
};

class AggregateTableTest : public ::testing::Test {
protected:
    AggregateTableTest() : sum(makeTestSum()), count(makeTestCount()), aggregates{sum.get(), count.get()} {}

    static std::vector<InputRow> randomInput(std::mt19937_64& random, uint64 rows, uint64 domain) {
        std::vector<InputRow> input(rows);
        for (InputRow& row : input) {
            row.group = randomKeyRow(random, domain);
            if (random() % 6 != 0) {
                row.value = int64(random() % 2001) - 1000;
            }
        }
        return input;
    }

    // Chunks of (group number, group text, value): the input of a partitioned table.
    static void fillInputChunk(DataChunk& chunk, const std::vector<InputRow>& input, uint64 offset, uint64 rows,
                               std::mt19937_64& random) {
        std::vector<KeyRow> groups;
        for (uint64 i = 0; i < rows; i++) {
            groups.push_back(input[offset + i].group);
        }
        DataChunk keys;
        keys.initialize(keyRowTypes());
        fillKeyChunk(keys, groups, 0, rows, random);
        chunk.reset();
        for (uint64 i = 0; i < rows; i++) {
            chunk.setValue(0, i, keys.getValue(0, i));
            chunk.setValue(1, i, keys.getValue(1, i));
            chunk.setValue(2, i, input[offset + i].value ? Value(*input[offset + i].value) : Value::null());
        }
        chunk.count = rows;
    }

    static std::vector<LogicalType> inputTypes() { return {bigintType(), stringType(), bigintType()}; }

    // Adds input rows to a grouped table over (BIGINT, STRING) with sum and count of the value.
    void addRows(AggregatePRLHashTable& table, const std::vector<InputRow>& input, uint64 offset, uint64 rows,
                 std::mt19937_64& random) {
        DataChunk chunk;
        chunk.initialize(inputTypes());
        fillInputChunk(chunk, input, offset, rows, random);
        DataChunk groups;
        groups.initAndReference(chunk, {0, 1});
        DataChunk payload;
        payload.initAndReference(chunk, {2, 2});
        Vector hashes(hashType());
        PRLHashTable::hashChunk(groups, hashes);
        table.addChunk(hashes, groups, payload);
    }

    static GroupState stateAt(DataChunk& results, uint64 row) {
        GroupState state;
        const Value total = results.getValue(0, row);
        if (!total.isNull()) {
            state.sum = total.getValueUnsafe<int64>();
        }
        state.count = results.getValue(1, row).getValueUnsafe<uint64>();
        return state;
    }

    // Every group with its state, read by scans of `step` rows.
    template <class TABLE>
    static GroupModel scanGroups(TABLE& table, uint64 step, uint64 keyColumns = 2) {
        GroupModel scanned;
        DataChunk groups;
        groups.initialize(keyRowTypes());
        DataChunk results;
        results.initialize({bigintType(), LogicalType(LogicalTypeId::UBIGINT)});
        for (uint64 position = 0;;) {
            groups.reset();
            results.reset();
            const uint64 rows = table.scanWithAggregates(position, groups, results, step);
            if (rows == 0) {
                break;
            }
            for (uint64 i = 0; i < rows; i++) {
                const KeyRow key = keyColumns == 2 ? keyRowAt(groups, i) : KeyRow{};
                EXPECT_TRUE(scanned.emplace(key, stateAt(results, i)).second) << "a group was scanned twice";
            }
            position += rows;
        }
        return scanned;
    }

    TableTestBuffers buffers;
    std::unique_ptr<AggregateFunction> sum;
    std::unique_ptr<AggregateFunction> count;
    std::vector<AggregateFunction*> aggregates;
};

TEST_F(AggregateTableTest, GroupsAppearInFirstSeenOrder) {
    AggregatePRLHashTable table(buffers.bufferManager, {bigintType()}, 16384, true, aggregates);
    DataChunk groups;
    groups.initialize({bigintType()});
    DataChunk payload;
    payload.initialize({bigintType(), bigintType()});
    const std::vector<int64> keys = {10, 20, 10, 30, 20};
    for (uint64 i = 0; i < keys.size(); i++) {
        groups.columns[0].setValue(i, Value(keys[i]));
        payload.columns[0].setValue(i, Value(int64(i + 1)));
        payload.columns[1].setValue(i, Value(int64(i + 1)));
    }
    groups.count = payload.count = keys.size();
    Vector hashes(hashType());
    PRLHashTable::hashChunk(groups, hashes);
    table.addChunk(hashes, groups, payload);
    ASSERT_EQ(table.getSize(), 3u);
    DataChunk outGroups;
    outGroups.initialize({bigintType()});
    DataChunk results;
    results.initialize({bigintType(), LogicalType(LogicalTypeId::UBIGINT)});
    ASSERT_EQ(table.scanWithAggregates(0, outGroups, results, STANDARD_VECTOR_SIZE), 3u);
    const std::vector<std::pair<int64, int64>> expected = {{10, 4}, {20, 7}, {30, 4}};
    for (uint64 i = 0; i < 3; i++) {
        EXPECT_EQ(outGroups.getValue(0, i).getValueUnsafe<int64>(), expected[i].first);
        EXPECT_EQ(results.getValue(0, i).getValueUnsafe<int64>(), expected[i].second);
    }
    EXPECT_EQ(table.scanWithAggregates(3, outGroups, results, STANDARD_VECTOR_SIZE), 0u);
    EXPECT_EQ(results.count, 0u);
}

TEST_F(AggregateTableTest, UngroupedTablesHoldOneRowOnceAValueArrives) {
    AggregatePRLHashTable table(buffers.bufferManager, {}, 2, false, aggregates);
    DataChunk payload;
    payload.initialize({bigintType(), bigintType()});
    table.addChunk(payload);
    EXPECT_EQ(table.getSize(), 0u);
    Vector result(bigintType());
    EXPECT_THROW(table.fetchAggregates(result, 0), GenericException);

    for (uint64 i = 0; i < 4; i++) {
        payload.columns[0].setValue(i, i == 2 ? Value::null() : Value(int64(i)));
        payload.columns[1].setValue(i, Value(int64(i)));
    }
    payload.count = 4;
    DataChunk groups;
    Vector hashes(hashType());
    table.addChunk(hashes, groups, payload);
    EXPECT_EQ(table.getSize(), 1u);
    table.fetchAggregates(result, 0);
    EXPECT_EQ(result.getVectorType(), VectorType::CONSTANT);
    EXPECT_EQ(result.getValue(0).getValueUnsafe<int64>(), 4);

    // An all-NULL input gives a NULL sum and a zero count.
    AggregatePRLHashTable empty(buffers.bufferManager, {}, 2, false, aggregates);
    payload.reset();
    payload.columns[0].setValue(0, Value::null());
    payload.columns[1].setValue(0, Value::null());
    payload.count = 1;
    empty.addChunk(payload);
    Vector emptySum(bigintType());
    empty.fetchAggregates(emptySum, 0);
    EXPECT_TRUE(emptySum.getValue(0).isNull());
    Vector emptyCount(LogicalType(LogicalTypeId::UBIGINT));
    empty.fetchAggregates(emptyCount, 1);
    EXPECT_EQ(emptyCount.getValue(0).getValueUnsafe<uint64>(), 0u);

    table.combine(empty);
    table.fetchAggregates(result, 0);
    EXPECT_EQ(result.getValue(0).getValueUnsafe<int64>(), 4);
}

TEST_F(AggregateTableTest, LongPayloadStringsAreCopiedIntoTheTable) {
    AggregatePRLHashTable table(buffers.bufferManager, {}, 2, false, aggregates);
    Vector texts(stringType());
    const std::string inlineText(OrvaString::INLINE_LENGTH - 1, 'a');
    const std::string longText(OrvaString::INLINE_LENGTH, 'b');
    texts.setValue(0, Value(inlineText));
    texts.setValue(1, Value(longText));
    const OrvaString before = reinterpret_cast<OrvaString*>(texts.getData())[1];
    table.internalizeStrings(texts, 2);
    const auto* after = reinterpret_cast<OrvaString*>(texts.getData());
    EXPECT_EQ(after[0].getString(), inlineText);
    EXPECT_EQ(after[1].getString(), longText);
    EXPECT_NE(after[1].pointer, before.pointer);
}

// Worker tables over random input, merged with combine, against a map of groups: string keys
// take the generic merge, integer keys the fixed one; NULL keys form one group each way.
TEST_F(AggregateTableTest, CombinedWorkerTablesMatchAMapModel) {
    const uint64 seed = 5150;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const std::vector<InputRow> input = randomInput(random, 24000, 3000);
    GroupModel model;
    for (const InputRow& row : input) {
        model[row.group].add(row.value);
    }

    AggregatePRLHashTable merged(buffers.bufferManager, keyRowTypes(), 16, true, aggregates);
    for (uint64 worker = 0; worker < 4; worker++) {
        AggregatePRLHashTable local(buffers.bufferManager, keyRowTypes(), 16, true, aggregates);
        for (uint64 offset = worker * 6000; offset < (worker + 1) * 6000; offset += 1000) {
            addRows(local, input, offset, 1000, random);
        }
        merged.combine(local);
    }
    EXPECT_EQ(merged.getSize(), model.size());
    EXPECT_EQ(scanGroups(merged, 700), model);

    // Probes: rows of known and unknown groups.
    std::vector<KeyRow> probes;
    for (uint64 i = 0; i < 500; i++) {
        probes.push_back(randomKeyRow(random, 6000));
    }
    DataChunk groups;
    groups.initialize(keyRowTypes());
    fillKeyChunk(groups, probes, 0, probes.size(), random);
    Vector hashes(hashType());
    PRLHashTable::hashChunk(groups, hashes);
    DataChunk result;
    result.initialize({bigintType(), LogicalType(LogicalTypeId::UBIGINT)});
    SelectionVector sel(STANDARD_VECTOR_SIZE);
    merged.fetchAggregates(hashes, groups, result, sel);
    uint64 expectedFound = 0;
    for (const KeyRow& probe : probes) {
        expectedFound += model.count(probe);
    }
    ASSERT_EQ(result.count, expectedFound);
    for (uint64 k = 0; k < result.count; k++) {
        const KeyRow& probe = probes[sel.getIndex(k)];
        EXPECT_EQ(keyRowAt(groups, k), probe);
        EXPECT_EQ(stateAt(result, k), model.at(probe));
    }
}

TEST_F(AggregateTableTest, IntegerKeysMergeByteWise) {
    const uint64 seed = 77;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const std::vector<LogicalType> keyTypes = {bigintType(), LogicalType(LogicalTypeId::INTEGER)};
    std::map<std::pair<std::optional<int64>, std::optional<int32>>, GroupState> model;
    AggregatePRLHashTable merged(buffers.bufferManager, keyTypes, 16, true, aggregates);
    for (uint64 worker = 0; worker < 3; worker++) {
        AggregatePRLHashTable local(buffers.bufferManager, keyTypes, 16, true, aggregates);
        for (uint64 round = 0; round < 5; round++) {
            DataChunk groups;
            groups.initialize(keyTypes);
            DataChunk payload;
            payload.initialize({bigintType(), bigintType()});
            for (uint64 i = 0; i < STANDARD_VECTOR_SIZE; i++) {
                std::optional<int64> first;
                std::optional<int32> second;
                if (random() % 10 != 0) {
                    first = int64(random() % 50);
                    groups.columns[0].setValue(i, Value(*first));
                } else {
                    setNullWithJunk(groups.columns[0], i, random);
                }
                if (random() % 10 != 0) {
                    second = int32(random() % 40);
                    groups.columns[1].setValue(i, Value(*second));
                } else {
                    setNullWithJunk(groups.columns[1], i, random);
                }
                const int64 value = int64(random() % 100);
                payload.columns[0].setValue(i, Value(value));
                payload.columns[1].setValue(i, Value(value));
                model[{first, second}].add(value);
            }
            groups.count = payload.count = STANDARD_VECTOR_SIZE;
            Vector hashes(hashType());
            PRLHashTable::hashChunk(groups, hashes);
            local.addChunk(hashes, groups, payload);
        }
        merged.combine(local);
    }
    ASSERT_EQ(merged.getSize(), model.size());
    DataChunk groups;
    groups.initialize(keyTypes);
    DataChunk results;
    results.initialize({bigintType(), LogicalType(LogicalTypeId::UBIGINT)});
    uint64 seen = 0;
    for (uint64 position = 0; merged.scanWithAggregates(position, groups, results, 1000) > 0;) {
        position += results.count;
        for (uint64 i = 0; i < results.count; i++) {
            std::pair<std::optional<int64>, std::optional<int32>> key;
            if (!groups.getValue(0, i).isNull()) {
                key.first = groups.getValue(0, i).getValueUnsafe<int64>();
            }
            if (!groups.getValue(1, i).isNull()) {
                key.second = groups.getValue(1, i).getValueUnsafe<int32>();
            }
            EXPECT_EQ(stateAt(results, i), model.at(key));
            seen++;
        }
        groups.reset();
        results.reset();
    }
    EXPECT_EQ(seen, model.size());
}

// combineUnsafe appends the other table's groups in their order; every group is found by a
// probe afterwards.
TEST_F(AggregateTableTest, CombineUnsafeMovesDisjointGroups) {
    const uint64 perBlock =
        PRLHashTable::BLOCK_SIZE /
        AggregatePRLHashTable(buffers.bufferManager, {bigintType()}, 16, true, aggregates).getLayout().rowWidth;
    struct Case {
        uint64 targetRows;
        uint64 otherRows;
    };
    for (const Case& c : {Case{perBlock - 100, 100}, Case{perBlock - 1, 2 * perBlock + 7}, Case{10, 3 * perBlock},
                          Case{perBlock, 5}}) {
        SCOPED_TRACE(std::to_string(c.targetRows) + " + " + std::to_string(c.otherRows));
        AggregatePRLHashTable target(buffers.bufferManager, {bigintType()}, 16, true, aggregates);
        AggregatePRLHashTable other(buffers.bufferManager, {bigintType()}, 16, true, aggregates);
        auto fill = [&](AggregatePRLHashTable& table, int64 first, uint64 rows) {
            DataChunk groups;
            groups.initialize({bigintType()});
            DataChunk payload;
            payload.initialize({bigintType(), bigintType()});
            for (uint64 done = 0; done < rows;) {
                const uint64 batch = std::min<uint64>(STANDARD_VECTOR_SIZE, rows - done);
                groups.reset();
                payload.reset();
                for (uint64 i = 0; i < batch; i++) {
                    const int64 key = first + int64(done + i);
                    groups.columns[0].setValue(i, Value(key));
                    payload.columns[0].setValue(i, Value(key * 2));
                    payload.columns[1].setValue(i, Value(key));
                }
                groups.count = payload.count = batch;
                Vector hashes(hashType());
                PRLHashTable::hashChunk(groups, hashes);
                table.addChunk(hashes, groups, payload);
                done += batch;
            }
        };
        fill(target, 0, c.targetRows);
        fill(other, 1'000'000, c.otherRows);
        target.combineUnsafe(other);
        ASSERT_EQ(target.getSize(), c.targetRows + c.otherRows);
        DataChunk scanned;
        scanned.initialize({bigintType()});
        DataChunk scannedResults;
        scannedResults.initialize({bigintType(), LogicalType(LogicalTypeId::UBIGINT)});
        ASSERT_EQ(target.scanWithAggregates(c.targetRows, scanned, scannedResults, 2), 2u);
        EXPECT_EQ(scanned.getValue(0, 0).getValueUnsafe<int64>(), 1'000'000) << "the other rows follow in order";
        EXPECT_EQ(scanned.getValue(0, 1).getValueUnsafe<int64>(), 1'000'001);

        DataChunk groups;
        groups.initialize({bigintType()});
        DataChunk result;
        result.initialize({bigintType(), LogicalType(LogicalTypeId::UBIGINT)});
        SelectionVector sel(STANDARD_VECTOR_SIZE);
        uint64 found = 0;
        for (int64 start : {int64(0), int64(1'000'000)}) {
            const uint64 rows = start == 0 ? c.targetRows : c.otherRows;
            for (uint64 done = 0; done < rows; done += STANDARD_VECTOR_SIZE) {
                const uint64 batch = std::min<uint64>(STANDARD_VECTOR_SIZE, rows - done);
                groups.reset();
                for (uint64 i = 0; i < batch; i++) {
                    groups.columns[0].setValue(i, Value(start + int64(done + i)));
                }
                groups.count = batch;
                Vector hashes(hashType());
                PRLHashTable::hashChunk(groups, hashes);
                target.fetchAggregates(hashes, groups, result, sel);
                ASSERT_EQ(result.count, batch);
                for (uint64 k = 0; k < batch; k++) {
                    const int64 key = groups.getValue(0, k).getValueUnsafe<int64>();
                    EXPECT_EQ(result.getValue(0, k).getValueUnsafe<int64>(), 2 * key);
                }
                found += batch;
            }
        }
        EXPECT_EQ(found, c.targetRows + c.otherRows);
    }
}

class PartitionedAggHTTest : public AggregateTableTest {
protected:
    ClientContext context;
};

// Workers fill private tables and merge them concurrently; scans while partitioned, the lazy
// finalize, probes and scans afterwards all agree with a map of groups.
TEST_F(PartitionedAggHTTest, ConcurrentMergesMatchAMapModel) {
    const uint64 seed = 424242;
    SCOPED_TRACE("seed " + std::to_string(seed));
    constexpr uint64 THREADS = 6;
    constexpr uint64 ROWS_PER_THREAD = 12000;
    std::mt19937_64 random(seed);
    const std::vector<InputRow> input = randomInput(random, THREADS * ROWS_PER_THREAD, 8000);
    GroupModel model;
    for (const InputRow& row : input) {
        model[row.group].add(row.value);
    }
    PartitionedAggHT table(context.bufferManager(), {0, 1}, {2, 2}, aggregates, 4096 * THREADS, 64);
    std::vector<std::thread> workers;
    for (uint64 t = 0; t < THREADS; t++) {
        workers.emplace_back([&, t] {
            std::mt19937_64 local(seed + t);
            auto localTable = std::make_unique<AggregatePRLHashTable>(buffers.bufferManager, keyRowTypes(), 16384,
                                                                      true, aggregates);
            DataChunk chunk;
            chunk.initialize(inputTypes());
            for (uint64 offset = t * ROWS_PER_THREAD; offset < (t + 1) * ROWS_PER_THREAD;
                 offset += STANDARD_VECTOR_SIZE) {
                const uint64 rows = std::min<uint64>(STANDARD_VECTOR_SIZE, (t + 1) * ROWS_PER_THREAD - offset);
                fillInputChunk(chunk, input, offset, rows, local);
                if (!table.isInitialized()) {
                    table.initialize(chunk);
                }
                DataChunk groups;
                groups.initAndReference(chunk, {0, 1});
                DataChunk payload;
                payload.initAndReference(chunk, {2, 2});
                Vector hashes(hashType());
                PRLHashTable::hashChunk(groups, hashes);
                localTable->addChunk(hashes, groups, payload);
            }
            table.combineLocalHt(std::move(localTable));
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(table.getSize(), model.size());
    EXPECT_EQ(scanGroups(table, 1000), model);

    // Scans race the lazy finalize that a probe triggers: each scan sees every group once.
    std::vector<std::thread> readers;
    for (uint64 r = 0; r < 3; r++) {
        readers.emplace_back([&] { EXPECT_EQ(scanGroups(table, 999).size(), model.size()); });
    }
    DataChunk groups;
    groups.initialize(keyRowTypes());
    fillKeyChunk(groups, {input[0].group}, 0, 1, random);
    Vector hashes(hashType());
    PRLHashTable::hashChunk(groups, hashes);
    DataChunk result;
    result.initialize({bigintType(), LogicalType(LogicalTypeId::UBIGINT)});
    SelectionVector sel(STANDARD_VECTOR_SIZE);
    table.fetchAggregates(hashes, groups, result, sel);
    for (std::thread& reader : readers) {
        reader.join();
    }
    ASSERT_EQ(result.count, 1u);
    EXPECT_EQ(stateAt(result, 0), model.at(input[0].group));
    EXPECT_TRUE(table.isFinalized());
    EXPECT_EQ(scanGroups(table, 1000), model);
}

TEST_F(PartitionedAggHTTest, DistinctInputRowsAreAggregatedOnce) {
    PartitionedAggHT table(context.bufferManager(), {0}, {1, 1}, aggregates, 0, 64);
    table.setDistinct(true);
    DataChunk chunk;
    chunk.initialize({bigintType(), bigintType()});
    const std::vector<std::pair<int64, int64>> rows = {{1, 10}, {1, 10}, {1, 5}, {2, 7}};
    for (uint64 i = 0; i < rows.size(); i++) {
        chunk.columns[0].setValue(i, Value(rows[i].first));
        chunk.columns[1].setValue(i, Value(rows[i].second));
    }
    chunk.count = rows.size();
    table.addChunk(chunk);
    chunk.count = 1;
    table.addChunk(chunk);
    table.finalize();
    DataChunk groups;
    groups.initialize({bigintType()});
    DataChunk results;
    results.initialize({bigintType(), LogicalType(LogicalTypeId::UBIGINT)});
    ASSERT_EQ(table.scanWithAggregates(0, groups, results, STANDARD_VECTOR_SIZE), 2u);
    std::map<int64, std::pair<int64, uint64>> found;
    for (uint64 i = 0; i < 2; i++) {
        found[groups.getValue(0, i).getValueUnsafe<int64>()] = {results.getValue(0, i).getValueUnsafe<int64>(),
                                                                results.getValue(1, i).getValueUnsafe<uint64>()};
    }
    EXPECT_EQ(found[1], std::make_pair(int64(15), uint64(2)));
    EXPECT_EQ(found[2], std::make_pair(int64(7), uint64(1)));
}

TEST_F(PartitionedAggHTTest, UngroupedMergesAdoptThenCombine) {
    PartitionedAggHT table(context.bufferManager(), {}, {0, 0}, aggregates, 0, 64);
    for (int64 round = 1; round <= 2; round++) {
        auto local = std::make_unique<AggregatePRLHashTable>(buffers.bufferManager, std::vector<LogicalType>{}, 2,
                                                             false, aggregates);
        DataChunk payload;
        payload.initialize({bigintType(), bigintType()});
        payload.columns[0].setValue(0, Value(round));
        payload.columns[1].setValue(0, Value(round));
        payload.count = 1;
        local->addChunk(payload);
        table.merge(0, std::move(local));
    }
    EXPECT_TRUE(table.isInitialized());
    Vector result(bigintType());
    table.fetchAggregates(result, 0);
    EXPECT_EQ(result.getValue(0).getValueUnsafe<int64>(), 3);
    EXPECT_TRUE(table.checkGroups({}));
    EXPECT_TRUE(table.checkPayload({0, 0}, {sum.get(), sum.get()}));
    EXPECT_FALSE(table.checkPayload({0}, {count.get()}));
}

TEST_F(PartitionedAggHTTest, PartitionCountsAreValidated) {
    EXPECT_THROW(PartitionedAggHT(context.bufferManager(), {0}, {1}, {sum.get()}, 0, 0), GenericException);
    EXPECT_THROW(PartitionedAggHT(context.bufferManager(), {0}, {1, 1}, {sum.get()}, 0, 64), GenericException);
}

} // namespace
