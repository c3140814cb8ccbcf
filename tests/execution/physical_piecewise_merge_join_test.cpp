#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "execution/operators/physical_piecewise_merge_join.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "execution/hash_tables/sort_merge_join_index.hpp"
#include "execution/pipeline/task_executor.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType STRING(LogicalTypeId::STRING);

using Key = std::optional<int64>;

Value keyValue(const Key& key) { return key ? Value(*key) : Value::null(); }

// Stored rows (key BIGINT, text STRING, id BIGINT) of predicate "b"; probe rows (key BIGINT,
// tag STRING). The join's rule columns: the probe columns, then the stored text and id.
const std::vector<LogicalType> STORED_TYPES = {BIGINT, STRING, BIGINT};
const std::vector<LogicalType> PROBE_TYPES = {BIGINT, STRING};
const std::vector<LogicalType> JOIN_TYPES = {BIGINT, STRING, STRING, BIGINT};

struct StoredRow {
    Key key;
    int64 id;
};

bool satisfies(const Key& probe, Binop binop, const Key& stored) {
    if (!probe || !stored) {
        return false;
    }
    switch (binop) {
    case Binop::LESS: return *probe < *stored;
    case Binop::GREATER: return *probe > *stored;
    case Binop::LESS_OR_EQUAL: return *probe <= *stored;
    case Binop::GREATER_OR_EQUAL: return *probe >= *stored;
    default: return false;
    }
}

std::string storedText(int64 id) { return "s" + std::to_string(id); }

class PhysicalPieceWiseSortMergeJoinTest : public ::testing::Test {
protected:
    void store(const std::vector<StoredRow>& rows) {
        for (uint64 start = 0; start < rows.size(); start += STANDARD_VECTOR_SIZE) {
            DataChunk chunk;
            chunk.initialize(STORED_TYPES);
            const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, rows.size() - start);
            for (uint64 i = 0; i < count; i++) {
                chunk.setValue(0, i, keyValue(rows[start + i].key));
                chunk.setValue(1, i, Value(storedText(rows[start + i].id)));
                chunk.setValue(2, i, Value(rows[start + i].id));
            }
            chunk.count = count;
            stored.appendInChunkCollection(chunk);
        }
    }

    // The planner's build rule: a scan of every stored column into the build sink.
    std::shared_ptr<PhysicalRule> buildRule() {
        std::vector<uint64> all = {0, 1, 2};
        std::vector<uint64> allAgain = all;
        std::unique_ptr<PhysicalAtom> scan = std::make_unique<PhysicalChunkScan>(STORED_TYPES, all, allAgain, &stored);
        all = {0, 1, 2};
        allAgain = all;
        std::vector<uint64> payloads = {1, 2};
        std::unique_ptr<PhysicalAtom> sink = std::make_unique<PhysicalPieceWiseSortMergeJoin>(
            context.get(), STORED_TYPES, all, allAgain, &stored, 0, payloads, PhysicalHashType::BUILD_SINK);
        std::vector<std::unique_ptr<PhysicalAtom>> none;
        return std::make_shared<PhysicalRule>(scan, sink, none, 0);
    }

    void buildOnOneThread() {
        auto rule = buildRule();
        ThreadContext context(nullptr);
        for (uint64 task = 0; task < rule->getSourceMaxThreads(); task++) {
            PhysicalRuleExecutor executor(rule, &context);
            executor.initialize();
            executor.execute();
        }
        PhysicalRuleExecutor finalizer(rule, &context);
        finalizer.finalize();
    }

    std::unique_ptr<PhysicalPieceWiseSortMergeJoin> joinOf(Binop binop) {
        std::vector<uint64> projected = {2, 3};
        std::vector<uint64> selected = {1, 2};
        std::vector<uint64> payloads = {1, 2};
        return std::make_unique<PhysicalPieceWiseSortMergeJoin>(context.get(), JOIN_TYPES, projected, selected,
                                                                &stored, 0, 0, binop, payloads);
    }

    static DataChunk probeChunk(const std::vector<Key>& keys) {
        DataChunk chunk;
        chunk.initialize(PROBE_TYPES);
        for (uint64 i = 0; i < keys.size(); i++) {
            chunk.setValue(0, i, keyValue(keys[i]));
            chunk.setValue(1, i, Value("p" + std::to_string(i)));
        }
        chunk.count = keys.size();
        return chunk;
    }

    std::unique_ptr<ClientContext> context = engine_test::makeContext();
    PredicateTables& stored = engine_test::tablesOf(*context, "b", 3);
    ThreadContext thread{nullptr};
};

std::vector<std::string> sorted(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Random keys with duplicates and NULLs on both sides, the index built by several tasks at
// once (so that partial pieces are merged), probed in input chunks of varying size, against a
// nested loop over the same rows, for each of the four comparisons.
TEST_F(PhysicalPieceWiseSortMergeJoinTest, RandomJoinsAgreeWithNestedLoop) {
    const uint32 seed = 20261217;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64> keyOf(-2000, 2000);
    auto randomKey = [&]() { return random() % 16 == 0 ? Key() : Key(keyOf(random)); };
    std::vector<StoredRow> storedRows;
    for (int64 i = 0; i < 6000; i++) {
        storedRows.push_back({randomKey(), i});
    }
    store(storedRows);

    Scheduler scheduler(nullptr);
    TaskExecutor executor(scheduler.getQueue(), 4);
    executor.startThreads();
    auto rule = buildRule();
    scheduler.scheduleRules({rule});
    executor.stopThreadsAndJoin();
    EXPECT_GT(rule->getCompletedCount(), 1u);

    std::vector<Key> probeKeys;
    for (uint64 i = 0; i < 30; i++) {
        probeKeys.push_back(randomKey());
    }
    probeKeys.push_back(storedRows[5].key.value_or(0));
    std::vector<Row> probeRows;
    for (uint64 i = 0; i < probeKeys.size(); i++) {
        probeRows.push_back({keyValue(probeKeys[i]), Value("p" + std::to_string(i))});
    }
    for (const Binop binop : {Binop::LESS, Binop::GREATER, Binop::LESS_OR_EQUAL, Binop::GREATER_OR_EQUAL}) {
        SCOPED_TRACE(getBinopStr(binop));
        std::vector<std::string> expected;
        for (uint64 p = 0; p < probeKeys.size(); p++) {
            for (const StoredRow& row : storedRows) {
                if (satisfies(probeKeys[p], binop, row.key)) {
                    expected.push_back(probeRows[p][0].toString() + "|p" + std::to_string(p) + "|" +
                                       storedText(row.id) + "|" + std::to_string(row.id));
                }
            }
        }
        std::vector<std::unique_ptr<PhysicalAtom>> operators;
        operators.push_back(joinOf(binop));
        auto result = runPipeline(std::make_unique<RowsSource>(PROBE_TYPES, probeRows, std::vector<uint64>{7, 30, 1}),
                                  std::move(operators), JOIN_TYPES);
        EXPECT_EQ(sorted(result.rows), sorted(expected));
        EXPECT_LE(*std::max_element(result.chunkSizes.begin(), result.chunkSizes.end()), STANDARD_VECTOR_SIZE);
    }
}

// Three pieces; the probe row matches within the first and the third only: one call per
// matching piece, then the closing call. Earlier outputs keep their values after later calls.
TEST_F(PhysicalPieceWiseSortMergeJoinTest, OneCallPerMatchingPiece) {
    std::vector<StoredRow> rows;
    for (int64 piece = 0; piece < 3; piece++) {
        for (int64 i = 0; i < 1024; i++) {
            rows.push_back({piece == 1 ? 5000 + i : 1023 - i, piece * 10000 + i});
        }
    }
    store(rows);
    buildOnOneThread();
    ASSERT_EQ(stored.getSortMergeIndex(0, {1, 2})->getPieces().size(), 3u);

    auto join = joinOf(Binop::GREATER);
    auto state = join->getState();
    DataChunk input = probeChunk({3});
    DataChunk first;
    first.initializeEmpty(JOIN_TYPES);
    ASSERT_EQ(join->execute(thread, input, first, *state), AtomResult::HAS_MORE);
    DataChunk second;
    second.initializeEmpty(JOIN_TYPES);
    ASSERT_EQ(join->execute(thread, input, second, *state), AtomResult::HAS_MORE);
    DataChunk last;
    last.initializeEmpty(JOIN_TYPES);
    EXPECT_EQ(join->execute(thread, input, last, *state), AtomResult::DONE);
    EXPECT_EQ(last.count, 0u);
    // Stored keys 0, 1, 2 in ascending key order, from the first piece, then the third.
    ASSERT_EQ(first.count, 3u);
    ASSERT_EQ(second.count, 3u);
    for (uint64 i = 0; i < 3; i++) {
        EXPECT_EQ(first.getValue(3, i).toString(), std::to_string(1023 - i));
        EXPECT_EQ(second.getValue(3, i).toString(), std::to_string(20000 + 1023 - i));
        EXPECT_EQ(first.getValue(1, i).toString(), "p0");
    }
}

TEST_F(PhysicalPieceWiseSortMergeJoinTest, BoundariesAndRowsWithoutMatch) {
    store({{1, 0}, {2, 1}, {2, 2}, {Key(), 3}, {3, 4}});
    buildOnOneThread();
    struct Case {
        Binop binop;
        Key probe;
        uint64 matches;
    };
    const std::vector<Case> cases = {
        {Binop::GREATER, 10, 4},        {Binop::LESS, 10, 0},          {Binop::LESS, 2, 1},
        {Binop::LESS_OR_EQUAL, 2, 3},   {Binop::GREATER, 2, 1},        {Binop::GREATER_OR_EQUAL, 2, 3},
        {Binop::GREATER_OR_EQUAL, 0, 0}, {Binop::LESS_OR_EQUAL, Key(), 0}, {Binop::GREATER, Key(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(getBinopStr(c.binop) + " " + keyValue(c.probe).toString());
        auto join = joinOf(c.binop);
        auto state = join->getState();
        DataChunk input = probeChunk({c.probe});
        DataChunk output;
        output.initializeEmpty(JOIN_TYPES);
        // A row without match produces no call of its own.
        const AtomResult result = join->execute(thread, input, output, *state);
        EXPECT_EQ(result, c.matches == 0 ? AtomResult::DONE : AtomResult::HAS_MORE);
        EXPECT_EQ(output.count, c.matches);
    }
}

TEST_F(PhysicalPieceWiseSortMergeJoinTest, NamesAndText) {
    std::vector<uint64> all = {0, 1, 2};
    std::vector<uint64> allAgain = all;
    std::vector<uint64> payloads = {0, 1};
    PhysicalPieceWiseSortMergeJoin sink(context.get(), STORED_TYPES, all, allAgain, &stored, 2, payloads,
                                        PhysicalHashType::BUILD_SINK);
    EXPECT_TRUE(sink.isSink());
    EXPECT_EQ(sink.toString(),
              "PHYSICAL_PIECE_WISE_SORT_MERGE_JOIN (b; buildKey=2  probeKey=0; 0, 1, 2, ; 0, 1, 2, )");
    auto join = joinOf(Binop::LESS_OR_EQUAL);
    EXPECT_FALSE(join->isSink());
    EXPECT_EQ(join->toString(), "PHYSICAL_PIECE_WISE_SORT_MERGE_JOIN (b; buildKey=0 <= probeKey=0; 2, 3, ; 1, 2, )");
}

} // namespace
