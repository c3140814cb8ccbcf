#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "execution/operators/physical_row_layout_hash_join.hpp"
#include "execution/hash_tables/row_layout_join_hash_table.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "execution/pipeline/task_executor.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType INTEGER(LogicalTypeId::INTEGER);
const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType STRING(LogicalTypeId::STRING);

using Key = std::optional<int64>;

Value keyValue(const Key& key, const LogicalType& type) {
    if (!key) {
        return Value::null();
    }
    return type == INTEGER ? Value(static_cast<int32>(*key)) : Value(*key);
}

// Stored rows (k1 BIGINT, k2 INTEGER, text STRING, number BIGINT) of predicate "b"; probe rows
// (k1 INTEGER, k2 BIGINT, text STRING): each key column meets a stored column of another width.
struct StoredRow {
    Key k1, k2;
    std::string text;
    Key number;
};
struct ProbeRow {
    Key k1, k2;
    std::string text;
};

const std::vector<LogicalType> STORED_TYPES = {BIGINT, INTEGER, STRING, BIGINT};
const std::vector<LogicalType> PROBE_TYPES = {INTEGER, BIGINT, STRING};
// The join's rule columns: the probe columns, then the stored text and number.
const std::vector<LogicalType> JOIN_TYPES = {INTEGER, BIGINT, STRING, STRING, BIGINT};

std::string probeText(const ProbeRow& row) {
    return keyValue(row.k1, INTEGER).toString() + "|" + keyValue(row.k2, BIGINT).toString() + "|" + row.text;
}

bool keysEqual(const Key& left, const Key& right) { return left && right && *left == *right; }

class PhysicalRowLayoutHashJoinTest : public ::testing::Test {
protected:
    void store(const std::vector<StoredRow>& rows) {
        for (uint64 start = 0; start < rows.size(); start += STANDARD_VECTOR_SIZE) {
            DataChunk chunk;
            chunk.initialize(STORED_TYPES);
            const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, rows.size() - start);
            for (uint64 i = 0; i < count; i++) {
                const StoredRow& row = rows[start + i];
                chunk.setValue(0, i, keyValue(row.k1, BIGINT));
                chunk.setValue(1, i, keyValue(row.k2, INTEGER));
                chunk.setValue(2, i, Value(row.text));
                chunk.setValue(3, i, keyValue(row.number, BIGINT));
            }
            chunk.count = count;
            stored.appendInChunkCollection(chunk);
        }
    }

    // Runs the build rule the planner makes: a scan of every stored column into the build sink.
    void build(std::vector<uint64> keys, std::vector<uint64> payloads) {
        std::vector<uint64> all = {0, 1, 2, 3};
        std::vector<uint64> allAgain = all;
        auto scan = std::make_unique<PhysicalChunkScan>(STORED_TYPES, all, allAgain, &stored);
        all = {0, 1, 2, 3};
        allAgain = all;
        auto sink = std::make_unique<PhysicalRowLayoutHashJoin>(context.get(), STORED_TYPES, all, allAgain, &stored,
                                                                keys, payloads, PhysicalHashType::BUILD_SINK);
        EXPECT_TRUE(sink->isSink());
        runRule(std::move(scan), {}, std::move(sink));
    }

    // The join's rule columns: the probe columns, then the stored payloads.
    std::unique_ptr<PhysicalRowLayoutHashJoin> joinOf(std::vector<uint64> keys, std::vector<uint64> probeKeys,
                                                      std::vector<uint64> payloads = {2, 3}) {
        std::vector<LogicalType> types = PROBE_TYPES;
        std::vector<uint64> projected;
        for (uint64 payload : payloads) {
            projected.push_back(types.size());
            types.push_back(STORED_TYPES[payload]);
        }
        std::vector<uint64> selected = payloads;
        return std::make_unique<PhysicalRowLayoutHashJoin>(context.get(), types, projected, selected, &stored, keys,
                                                           payloads, probeKeys, false);
    }

    std::unique_ptr<PhysicalRowLayoutHashJoin> existOf(std::vector<uint64> keys, std::vector<uint64> probeKeys) {
        std::vector<uint64> projected;
        std::vector<uint64> selected;
        return std::make_unique<PhysicalRowLayoutHashJoin>(context.get(), PROBE_TYPES, projected, selected, &stored,
                                                           keys, std::vector<uint64>{}, probeKeys, true);
    }

    static std::vector<Row> probeRows(const std::vector<ProbeRow>& rows) {
        std::vector<Row> values;
        for (const ProbeRow& row : rows) {
            values.push_back({keyValue(row.k1, INTEGER), keyValue(row.k2, BIGINT), Value(row.text)});
        }
        return values;
    }

    PipelineResult run(std::unique_ptr<PhysicalRowLayoutHashJoin> join, const std::vector<ProbeRow>& rows,
                       std::vector<uint64> chunkSizes = {STANDARD_VECTOR_SIZE}) {
        const std::vector<LogicalType> outputTypes = join->getTypes();
        std::vector<std::unique_ptr<PhysicalAtom>> operators;
        operators.push_back(std::move(join));
        return runPipeline(std::make_unique<RowsSource>(PROBE_TYPES, probeRows(rows), std::move(chunkSizes)),
                           std::move(operators), outputTypes);
    }

    // One input chunk of probe rows for direct execute calls.
    static DataChunk probeChunk(const std::vector<ProbeRow>& rows) {
        DataChunk chunk;
        chunk.initialize(PROBE_TYPES);
        std::vector<Row> values = probeRows(rows);
        for (uint64 i = 0; i < values.size(); i++) {
            for (uint64 column = 0; column < values[i].size(); column++) {
                chunk.setValue(column, i, values[i][column]);
            }
        }
        chunk.count = rows.size();
        return chunk;
    }

    std::unique_ptr<ClientContext> context = engine_test::makeContext();
    PredicateTables& stored = engine_test::tablesOf(*context, "b", 4);
    ThreadContext thread{nullptr};
};

std::vector<std::string> sorted(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Inner and anti join of random rows against a nested loop over the same rows: two key
// columns of different integer widths, negative values, NULL keys, payload texts around the
// inline length and well past it, more stored rows than one build morsel and more matches
// for one probe chunk than one output chunk holds. The inner join runs with a text payload
// (candidates compared together) and with the number alone (each chain row compared and
// copied in one visit), NULL numbers included.
TEST_F(PhysicalRowLayoutHashJoinTest, RandomJoinsAgreeWithNestedLoop) {
    const uint32 seed = 20261217;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    // Probe keys reach past the stored ones, so that the anti join keeps rows of either kind.
    auto key = [&](int64 largest) -> Key {
        return random() % 10 == 0 ? Key() : Key(static_cast<int64>(random() % (2 * largest + 1)) - largest);
    };
    auto text = [&](uint64 index) {
        static const uint64 lengths[] = {10, 11, 12, 13, 40};
        std::string value = std::to_string(index) + ":";
        value.resize(lengths[random() % 5], static_cast<char>('a' + random() % 26));
        return value;
    };
    std::vector<StoredRow> storedRows;
    for (uint64 i = 0; i < 5000; i++) {
        const Key number = random() % 10 == 0 ? Key() : Key(static_cast<int64>(random() % 1000) - 500);
        storedRows.push_back({key(4), key(4), text(i), number});
    }
    std::vector<ProbeRow> probes;
    for (uint64 i = 0; i < 700; i++) {
        probes.push_back({key(6), key(6), text(i)});
    }
    store(storedRows);
    build({0, 1}, {2, 3});

    std::vector<std::string> joined;
    std::vector<std::string> joinedNumbers;
    std::vector<std::string> unmatched;
    for (const ProbeRow& probe : probes) {
        bool found = false;
        for (const StoredRow& row : storedRows) {
            if (keysEqual(probe.k1, row.k1) && keysEqual(probe.k2, row.k2)) {
                const std::string number = keyValue(row.number, BIGINT).toString();
                joined.push_back(probeText(probe) + "|" + row.text + "|" + number);
                joinedNumbers.push_back(probeText(probe) + "|" + number);
                found = true;
            }
        }
        if (!found) {
            unmatched.push_back(probeText(probe));
        }
    }

    PipelineResult inner = run(joinOf({0, 1}, {0, 1}), probes, {300, 7, 1024});
    EXPECT_EQ(sorted(inner.rows), sorted(joined));
    for (uint64 size : inner.chunkSizes) {
        EXPECT_LE(size, STANDARD_VECTOR_SIZE);
    }
    build({0, 1}, {3});
    PipelineResult numbers = run(joinOf({0, 1}, {0, 1}, {3}), probes, {300, 7, 1024});
    EXPECT_EQ(sorted(numbers.rows), sorted(joinedNumbers));
    EXPECT_GT(numbers.chunkSizes.size(), probes.size() / STANDARD_VECTOR_SIZE + 3);
    for (uint64 size : numbers.chunkSizes) {
        EXPECT_LE(size, STANDARD_VECTOR_SIZE);
    }
    // The anti join's table holds the keys alone: another table of the cache.
    build({0, 1}, {});
    EXPECT_EQ(sorted(run(existOf({0, 1}, {0, 1}), probes, {300, 7, 1024}).rows), sorted(unmatched));
}

// The planner's pair of rules on four workers: the build rule (priority 0) fills the table
// from several tasks at once, then the probing rule's tasks read it concurrently.
TEST_F(PhysicalRowLayoutHashJoinTest, BuildAndProbeRulesOnWorkers) {
    std::vector<StoredRow> storedRows;
    for (int64 i = 0; i < 20000; i++) {
        storedRows.push_back({i % 1000, -(i % 1000), "s" + std::to_string(i), i});
    }
    store(storedRows);
    PredicateTables& probes = engine_test::tablesOf(*context, "p", 3);
    std::vector<ProbeRow> probeRows;
    std::vector<std::string> expected;
    for (int64 j = 0; j < 6000; j++) {
        const int64 key = j % 1500;
        probeRows.push_back({key, -key, "p" + std::to_string(j)});
        for (int64 i = key; key < 1000 && i < 20000; i += 1000) {
            expected.push_back(probeText(probeRows.back()) + "|s" + std::to_string(i) + "|" + std::to_string(i));
        }
    }
    for (uint64 start = 0; start < probeRows.size(); start += STANDARD_VECTOR_SIZE) {
        const uint64 end = std::min<uint64>(start + STANDARD_VECTOR_SIZE, probeRows.size());
        DataChunk chunk = probeChunk({probeRows.begin() + start, probeRows.begin() + end});
        probes.appendInChunkCollection(chunk);
    }

    std::vector<uint64> all = {0, 1, 2, 3};
    std::vector<uint64> allAgain = all;
    auto buildScan = std::make_unique<PhysicalChunkScan>(STORED_TYPES, all, allAgain, &stored);
    all = {0, 1, 2, 3};
    allAgain = all;
    std::unique_ptr<PhysicalAtom> buildSink = std::make_unique<PhysicalRowLayoutHashJoin>(
        context.get(), STORED_TYPES, all, allAgain, &stored, std::vector<uint64>{0, 1}, std::vector<uint64>{2, 3},
        PhysicalHashType::BUILD_SINK);
    std::unique_ptr<PhysicalAtom> buildSource = std::move(buildScan);
    std::vector<std::unique_ptr<PhysicalAtom>> none;
    auto buildRule = std::make_shared<PhysicalRule>(buildSource, buildSink, none, 0);

    std::vector<uint64> columns = {0, 1, 2};
    std::vector<uint64> columnsAgain = columns;
    std::unique_ptr<PhysicalAtom> probeScan =
        std::make_unique<PhysicalChunkScan>(PROBE_TYPES, columns, columnsAgain, &probes);
    std::vector<std::unique_ptr<PhysicalAtom>> operators;
    operators.push_back(joinOf({0, 1}, {0, 1}));
    CollectSink::Collected collected;
    std::unique_ptr<PhysicalAtom> collect = std::make_unique<CollectSink>(JOIN_TYPES, collected);
    auto probeRule = std::make_shared<PhysicalRule>(probeScan, collect, operators, 1);

    Scheduler scheduler(nullptr);
    TaskExecutor executor(scheduler.getQueue(), 4);
    executor.startThreads();
    scheduler.scheduleRules({buildRule, probeRule});
    executor.stopThreadsAndJoin();
    EXPECT_GT(buildRule->getCompletedCount(), 2u);
    EXPECT_EQ(sorted(collected.rows), sorted(expected));
}

// The cache hands out a table keyed in another order than asked; keys and payloads are
// matched up by column, not by position.
TEST_F(PhysicalRowLayoutHashJoinTest, TableKeyedInAnotherOrder) {
    store({{1, 2, "one-two-stored-text", 12}, {2, 1, "two-one", 21}});
    build({1, 0}, {3, 2});
    std::vector<uint64> projected = {4, 3};
    std::vector<uint64> selected = {3, 2};
    auto join = std::make_unique<PhysicalRowLayoutHashJoin>(context.get(), JOIN_TYPES, projected, selected, &stored,
                                                            std::vector<uint64>{0, 1}, std::vector<uint64>{3, 2},
                                                            std::vector<uint64>{0, 1}, false);
    EXPECT_EQ(run(std::move(join), {{1, 2, "p"}, {2, 2, "q"}}).rows,
              (std::vector<std::string>{"1|2|p|one-two-stored-text|12"}));
}

// A key stored many times comes in parts of at most 1024 rows, the last one closing with DONE,
// also when the chain ends right at a full part. Each
// part's buffers are left alone by the later calls, as a sink keeping chunks by reference needs.
TEST_F(PhysicalRowLayoutHashJoinTest, ManyMatchesForOneRowComeInParts) {
    struct Case {
        int64 matches;
        std::vector<uint64> parts;
    };
    const std::vector<Case> cases = {{3000, {1024, 1024, 952}}, {1024, {1024}}, {1025, {1024, 1}}};
    for (uint64 c = 0; c < cases.size(); c++) {
        const Case& current = cases[c];
        SCOPED_TRACE(std::to_string(current.matches) + " matches");
        const int64 key = static_cast<int64>(c);
        std::vector<StoredRow> rows;
        for (int64 i = 0; i < current.matches; i++) {
            rows.push_back({key, key, "stored text number " + std::to_string(i) + " of forty bytes....", i});
        }
        store(rows);
        build({0, 1}, {2, 3});
        auto join = joinOf({0, 1}, {0, 1});
        auto state = join->getState();
        DataChunk input = probeChunk({{key, key, "probe"}});
        DataChunk output;
        output.initializeEmpty(JOIN_TYPES);
        std::vector<AtomResult> results;
        std::vector<DataChunk> parts;
        do {
            results.push_back(join->execute(thread, input, output, *state));
            parts.emplace_back();
            parts.back().initAndReference(output);
        } while (results.back() == AtomResult::HAS_MORE && results.size() < 10);
        std::vector<AtomResult> expectedResults(current.parts.size(), AtomResult::HAS_MORE);
        expectedResults.back() = AtomResult::DONE;
        EXPECT_EQ(results, expectedResults);
        std::vector<bool> seen(current.matches, false);
        std::vector<uint64> sizes;
        for (DataChunk& part : parts) {
            sizes.push_back(part.count);
            for (uint64 row = 0; row < part.count; row++) {
                const int64 number = part.getValue(4, row).getValueUnsafe<int64>();
                ASSERT_TRUE(number >= 0 && number < current.matches && !seen[number]);
                seen[number] = true;
                EXPECT_EQ(part.getValue(2, row).toString(), "probe");
                EXPECT_EQ(part.getValue(3, row).toString(), rows[number].text);
            }
        }
        EXPECT_EQ(sizes, current.parts);
    }
}

// A build rule over no rows leaves an empty table: the join gives nothing, exist passes all.
// A probe chunk whose every row meets exactly one stored row hands its columns on as they are;
// one row without a match, or one with two, makes the output a selection of the input.
TEST_F(PhysicalRowLayoutHashJoinTest, RowsMeetingOneStoredRowEachKeepTheirColumns) {
    std::vector<StoredRow> rows;
    std::vector<ProbeRow> probes;
    for (int64 i = 0; i < 100; i++) {
        rows.push_back({i, i, "stored", i * 10});
        probes.push_back({i, i, "probe " + std::to_string(i)});
    }
    rows.push_back({7, 7, "stored", 71});
    store(rows);
    build({0, 1}, {3});
    struct Case {
        std::string name;
        int64 firstKey;
        uint64 expectedRows;
        bool selected;
    };
    for (const Case& c : {Case{"one each", 8, 92, false}, Case{"a miss", 1000, 91, true},
                          Case{"a double", 7, 93, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<ProbeRow> input(probes.begin() + 8, probes.end());
        input[0].k1 = c.firstKey;
        input[0].k2 = c.firstKey;
        auto join = joinOf({0, 1}, {0, 1}, {3});
        auto state = join->getState();
        DataChunk chunk = probeChunk(input);
        DataChunk output;
        output.initializeEmpty(join->getTypes());
        EXPECT_EQ(join->execute(thread, chunk, output, *state), AtomResult::DONE);
        ASSERT_EQ(output.count, c.expectedRows);
        EXPECT_EQ(output.columns[2].getVectorType() != chunk.columns[2].getVectorType(), c.selected);
        for (uint64 r = 0; r < output.count; r++) {
            const int64 key = output.getValue(1, r).getValueUnsafe<int64>();
            const int64 number = output.getValue(3, r).getValueUnsafe<int64>();
            EXPECT_TRUE(number == key * 10 || (key == 7 && number == 71)) << "row " << r;
            EXPECT_EQ(output.getValue(2, r).toString(), "probe " + std::to_string(key == c.firstKey ? 8 : key));
        }
    }
}

TEST_F(PhysicalRowLayoutHashJoinTest, EmptyBuildSide) {
    stored.setTypes(STORED_TYPES);
    build({0, 1}, {2, 3});
    build({0, 1}, {});
    const std::vector<ProbeRow> probes = {{1, 1, "a"}, {Key(), 2, "b"}};
    EXPECT_TRUE(run(joinOf({0, 1}, {0, 1}), probes).rows.empty());
    EXPECT_EQ(run(existOf({0, 1}, {0, 1}), probes).rows.size(), 2u);
}

TEST_F(PhysicalRowLayoutHashJoinTest, ProbeWithoutMatchesOrInputEndsInOneCall) {
    store({{1, 1, "a", 1}, {Key(), 2, "b", 2}});
    build({0, 1}, {2, 3});
    build({0, 1}, {});
    for (const bool exist : {false, true}) {
        SCOPED_TRACE(exist ? "exist" : "join");
        auto join = exist ? existOf({0, 1}, {0, 1}) : joinOf({0, 1}, {0, 1});
        auto state = join->getState();
        DataChunk output;
        output.initializeEmpty(join->getTypes());
        // NULL keys never match, NULL against NULL included.
        DataChunk input = probeChunk({{5, 5, "x"}, {Key(), 2, "y"}, {1, Key(), "z"}});
        EXPECT_EQ(join->execute(thread, input, output, *state), AtomResult::DONE);
        EXPECT_EQ(output.count, exist ? 3u : 0u);
        DataChunk empty = probeChunk({});
        EXPECT_EQ(join->execute(thread, empty, output, *state), AtomResult::DONE);
        EXPECT_EQ(output.count, 0u);
        auto& local = static_cast<RowLayoutJoinState&>(*state);
        EXPECT_EQ(local.probeRow, 0u);
        EXPECT_EQ(local.chainPosition, 0u);
    }
}

TEST_F(PhysicalRowLayoutHashJoinTest, ExistPassesRowsWithoutEqualKey) {
    store({{1, 1, "a", 1}, {2, 2, "b", 2}});
    build({0}, {});
    auto exist = existOf({0}, {0});
    auto state = exist->getState();
    DataChunk input = probeChunk({{1, 9, "k1"}, {2, 9, "k2"}, {3, 9, "k3"}});
    DataChunk output;
    output.initializeEmpty(PROBE_TYPES);
    EXPECT_EQ(exist->execute(thread, input, output, *state), AtomResult::DONE);
    ASSERT_EQ(output.count, 1u);
    EXPECT_EQ(engine_test::rowText(output, 0), "3,9,k3");
}

// A negated atom sharing no variable: every row passes while the predicate is empty, none once
// it holds a row.
TEST_F(PhysicalRowLayoutHashJoinTest, ExistWithoutKeysTestsForAnyRow) {
    const std::vector<ProbeRow> probes = {{1, 1, "a"}, {Key(), 2, "b"}};
    EXPECT_EQ(run(existOf({}, {}), probes).rows, (std::vector<std::string>{"1|1|a", "NULL|2|b"}));
    store({{5, 5, "s", 5}});
    EXPECT_TRUE(run(existOf({}, {}), probes).rows.empty());
}

// Gathered texts live in the output's own heap: they outlast the table and its row storage.
TEST_F(PhysicalRowLayoutHashJoinTest, GatheredTextsOutliveTheTable) {
    const std::vector<std::string> texts = {"ten chars!", "thirteen char", std::string(40, 'x')};
    std::vector<StoredRow> rows;
    for (uint64 i = 0; i < texts.size(); i++) {
        rows.push_back({1, 1, texts[i], static_cast<int64>(i)});
    }
    store(rows);
    build({0, 1}, {2, 3});
    auto join = joinOf({0, 1}, {0, 1});
    auto state = join->getState();
    DataChunk input = probeChunk({{1, 1, "p"}});
    DataChunk output;
    output.initializeEmpty(JOIN_TYPES);
    EXPECT_EQ(join->execute(thread, input, output, *state), AtomResult::DONE);
    // Entering recursion drops the cached tables; a new table of other texts may take their blocks.
    stored.setRecursive(true);
    stored.setRecursive(false);
    for (StoredRow& row : rows) {
        row.text = std::string(row.text.size(), '#');
    }
    store(rows);
    build({0, 1}, {2, 3});
    ASSERT_EQ(output.count, texts.size());
    for (uint64 row = 0; row < output.count; row++) {
        EXPECT_EQ(output.getValue(3, row).toString(), texts[output.getValue(4, row).getValueUnsafe<int64>()]);
    }
}

TEST_F(PhysicalRowLayoutHashJoinTest, SinkOfEmptyChunkChangesNothing) {
    stored.setTypes(STORED_TYPES);
    std::vector<uint64> all = {0, 1, 2, 3};
    std::vector<uint64> allAgain = all;
    PhysicalRowLayoutHashJoin sink(context.get(), STORED_TYPES, all, allAgain, &stored, {0}, {1},
                                   PhysicalHashType::BUILD_SINK);
    auto global = sink.getGlobalState();
    auto local = sink.getState();
    DataChunk chunk;
    chunk.initialize(STORED_TYPES);
    EXPECT_EQ(sink.sink(thread, chunk, *local, *global), AtomResult::DONE);
    RowLayoutJoinHashTable* table = static_cast<RowLayoutJoinGlobalState&>(*global).table;
    EXPECT_EQ(table->getSize(), 0u);
    chunk.setValue(0, 0, Value(int64(1)));
    chunk.setValue(1, 0, Value(int32(1)));
    chunk.setValue(2, 0, Value("s"));
    chunk.setValue(3, 0, Value(int64(1)));
    chunk.count = 1;
    EXPECT_EQ(sink.sink(thread, chunk, *local, *global), AtomResult::HAS_MORE);
    EXPECT_EQ(table->getSize(), 1u);
}

TEST_F(PhysicalRowLayoutHashJoinTest, NamesAndText) {
    auto join = joinOf({0, 1}, {1, 0});
    EXPECT_FALSE(join->isSink());
    EXPECT_EQ(join->getName(), "PHYSICAL_RL_HASH_JOIN");
    EXPECT_EQ(join->toString(), "PHYSICAL_RL_HASH_JOIN( b, 0, 1, ; 2, 3, ; 1, 0, ; 3, 4, ; 2, 3, ; " + STRING.toString() +
                                    ", " + BIGINT.toString() + ", ;  )");
}

TEST_F(PhysicalRowLayoutHashJoinTest, ColumnListsThatDoNotPairUpAreRefused) {
    std::vector<uint64> projected = {3, 4};
    std::vector<uint64> selected = {2, 3};
    EXPECT_NE(raisedMessage([&] { joinOf({0, 1}, {0}); }).find(RL_HASH_JOIN_KEY_COUNT_ERROR), std::string::npos);
    EXPECT_NE(raisedMessage([&] { joinOf({}, {}); }).find(RL_HASH_JOIN_NO_KEY_ERROR), std::string::npos);
    EXPECT_NE(raisedMessage([&] {
                  PhysicalRowLayoutHashJoin(context.get(), JOIN_TYPES, projected, selected, &stored, {0}, {2}, {0},
                                            false);
              }).find(RL_HASH_JOIN_PAYLOAD_COUNT_ERROR),
              std::string::npos);
}

} // namespace
