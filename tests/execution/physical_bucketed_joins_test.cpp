#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "execution/hash_tables/join_hash_table.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "execution/operators/physical_hash_join.hpp"
#include "execution/operators/physical_nested_loop.hpp"
#include "execution/operators/physical_nope_output.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType STRING(LogicalTypeId::STRING);

// Build rows (text, number); an empty text stands for NULL.
void appendRows(PredicateTables& tables, const std::vector<std::pair<std::string, std::optional<int64>>>& rows) {
    for (uint64 begin = 0; begin < rows.size(); begin += STANDARD_VECTOR_SIZE) {
        DataChunk chunk;
        chunk.initialize({STRING, BIGINT});
        const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, rows.size() - begin);
        for (uint64 row = 0; row < count; row++) {
            const auto& [text, number] = rows[begin + row];
            chunk.setValue(0, row, text.empty() ? Value::null() : Value(text));
            chunk.setValue(1, row, number ? Value(*number) : Value::null());
        }
        chunk.count = count;
        if (tables.getPredicate()->isDistinct()) {
            tables.appendInDistinctHT(chunk);
        } else {
            tables.appendInChunkCollection(chunk);
        }
    }
}

std::vector<Row> numbers(const std::vector<std::optional<int64>>& values) {
    std::vector<Row> rows;
    for (const auto& value : values) {
        rows.push_back({value ? Value(*value) : Value::null()});
    }
    return rows;
}

std::vector<uint64> allOf(uint64 arity) {
    std::vector<uint64> all(arity);
    std::iota(all.begin(), all.end(), 0);
    return all;
}

class PhysicalBucketedJoinsTest : public ::testing::Test {
protected:
    // The two build rules: the rows into the table, then its directory.
    void buildTable(std::vector<uint64> keys, std::vector<uint64> payloads) {
        const std::vector<LogicalType> stored = build.getTypes();
        std::vector<uint64> scanProjected = allOf(2), scanSelected = allOf(2);
        std::vector<uint64> sinkProjected = allOf(2), sinkSelected = allOf(2);
        runRule(std::make_unique<PhysicalChunkScan>(stored, scanProjected, scanSelected, &build, ScanRows::FULL), {},
                std::make_unique<PhysicalHashJoin>(stored, sinkProjected, sinkSelected, &build, keys, payloads,
                                                   PhysicalHashType::BUILD_SINK));
        std::vector<uint64> sourceProjected = allOf(2), sourceSelected = allOf(2);
        auto directory = std::make_unique<PhysicalHashJoin>(stored, sourceProjected, sourceSelected, &build, keys,
                                                            payloads, PhysicalHashType::BUILD_DIRECTORY);
        directoryTasks = directory->getMaxThreads();
        std::vector<uint64> nopeProjected = allOf(2), nopeSelected = allOf(2);
        runRule(std::move(directory), {}, std::make_unique<PhysicalNopeOutput>(stored, nopeProjected, nopeSelected));
    }

    // Rule columns: the input's number, then the build text and number.
    std::unique_ptr<PhysicalHashJoin> probeOf(std::vector<Expression> conditions) {
        std::vector<uint64> projected = {1, 2};
        std::vector<uint64> selected = {0, 1};
        return std::make_unique<PhysicalHashJoin>(types, projected, selected, &build, std::vector<uint64>{1},
                                                  std::vector<uint64>{0}, std::vector<uint64>{0}, conditions);
    }

    std::unique_ptr<PhysicalNestedLoop> loopOf(std::vector<Expression> conditions) {
        std::vector<uint64> projected = {1, 2};
        std::vector<uint64> selected = {0, 1};
        return std::make_unique<PhysicalNestedLoop>(types, projected, selected, &build, conditions);
    }

    PipelineResult run(std::unique_ptr<PhysicalAtom> join, const std::vector<std::optional<int64>>& input) {
        std::vector<std::unique_ptr<PhysicalAtom>> operators;
        operators.push_back(std::move(join));
        return runPipeline(std::make_unique<RowsSource>(std::vector<LogicalType>{BIGINT}, numbers(input)),
                           std::move(operators), types);
    }

    std::unique_ptr<ClientContext> context = engine_test::makeContext();
    PredicateTables& build = engine_test::tablesOf(*context, "b", 2);
    const std::vector<LogicalType> types = {BIGINT, STRING, BIGINT};
    uint64 directoryTasks = 0;
};

// 2500 partners for one input row: three full batches and the shorter last one, then the
// closing empty chunk; a NULL key finds no partner.
TEST_F(PhysicalBucketedJoinsTest, HashJoinEmitsBatchesOfAtMost1024Pairs) {
    build.setTypes({STRING, BIGINT});
    std::vector<std::pair<std::string, std::optional<int64>>> rows;
    for (int64 i = 0; i < 2500; i++) {
        rows.push_back({"t" + std::to_string(i), 7});
    }
    rows.push_back({"null key", std::nullopt});
    appendRows(build, rows);
    buildTable({1}, {0});
    const PipelineResult result = run(probeOf({Expression::generateExpression(Binop::EQUAL, 0, 1)}), {7, std::nullopt});
    EXPECT_EQ(result.chunkSizes, (std::vector<uint64>{1024, 1024, 452, 0}));
    std::set<std::string> distinct(result.rows.begin(), result.rows.end());
    EXPECT_EQ(distinct.size(), 2500U);
    EXPECT_EQ(distinct.count("7|t2499|7"), 1U);
}

// A further condition filters the bucket's pairs; an order condition first walks every row.
TEST_F(PhysicalBucketedJoinsTest, HashJoinConditionsBeyondTheKeys) {
    build.setTypes({STRING, BIGINT});
    appendRows(build, {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 2}});
    buildTable({1}, {0});
    auto keyed = probeOf({Expression::generateExpression(Binop::EQUAL, 0, 1),
                          Expression::generateExpression(Binop::LESS, 1, 0)});
    EXPECT_TRUE(keyed->walksBuckets());
    auto ordered = probeOf({Expression::generateExpression(Binop::LESS, 0, 1)});
    EXPECT_FALSE(ordered->walksBuckets());
    const PipelineResult less = run(std::move(ordered), {1, 2});
    EXPECT_EQ(std::multiset<std::string>(less.rows.begin(), less.rows.end()),
              (std::multiset<std::string>{"1|b|2", "1|c|3", "1|d|2", "2|c|3"}));
}

TEST_F(PhysicalBucketedJoinsTest, HashJoinOverAnEmptyPredicate) {
    build.setTypes({STRING, BIGINT});
    buildTable({1}, {0});
    // One range (bucket 0) and the task that finds none.
    EXPECT_EQ(directoryTasks, 2U);
    EXPECT_EQ(run(probeOf({Expression::generateExpression(Binop::EQUAL, 0, 1)}), {1, 2}).chunkSizes,
              (std::vector<uint64>{0}));
}

TEST_F(PhysicalBucketedJoinsTest, HashJoinRefusalsAndText) {
    build.setTypes({STRING, BIGINT});
    EXPECT_EQ(raisedMessage([&] { probeOf({}); }), HASH_JOIN_NO_CONDITION_ERROR);
    std::vector<uint64> projected = {1};
    std::vector<uint64> selected = {0};
    std::vector<Expression> conditions = {Expression::generateExpression(Binop::EQUAL, 0, 1)};
    EXPECT_EQ(raisedMessage([&] {
                  PhysicalHashJoin(types, projected, selected, &build, {1}, {0}, {0, 1}, conditions);
              }),
              HASH_JOIN_KEY_COUNT_ERROR);
    EXPECT_EQ(probeOf({Expression::generateExpression(Binop::EQUAL, 0, 1)})->toString(),
              "PHYSICAL_HASH_JOIN( b, 1, ; 0, ; 1, 2, ; 0, 1, ; " + STRING.toString() + ", " + BIGINT.toString() +
                  ", ;  )");
}

// Input chunk of 1000 rows, build chunk of 3 rows, a condition true for every pair: pairs by
// build row, then input row, in batches of 1024, 1024 and 952.
TEST_F(PhysicalBucketedJoinsTest, NestedLoopResumesAcrossBatches) {
    build.setTypes({STRING, BIGINT});
    appendRows(build, {{"x", -1}, {"y", -2}, {"z", -3}});
    std::vector<std::optional<int64>> input;
    for (int64 i = 0; i < 1000; i++) {
        input.push_back(i);
    }
    const PipelineResult result = run(loopOf({Expression::generateExpression(Binop::GREATER, 0, 1)}), input);
    EXPECT_EQ(result.chunkSizes, (std::vector<uint64>{1024, 1024, 952, 0}));
    ASSERT_EQ(result.rows.size(), 3000U);
    EXPECT_EQ(result.rows[0], "0|x|-1");
    EXPECT_EQ(result.rows[999], "999|x|-1");
    EXPECT_EQ(result.rows[1000], "0|y|-2");
    EXPECT_EQ(result.rows[2999], "999|z|-3");
}

// A distinct build side is read in scans of 1024 rows; NULL pairs with nothing, not even
// under "not equal".
TEST_F(PhysicalBucketedJoinsTest, NestedLoopOverADistinctBuildWithNulls) {
    build.getPredicate()->setDistinct();
    build.setTypes({STRING, BIGINT});
    std::vector<std::pair<std::string, std::optional<int64>>> rows;
    for (int64 i = 0; i < 2500; i++) {
        rows.push_back({"t" + std::to_string(i), i});
    }
    rows.push_back({"null", std::nullopt});
    appendRows(build, rows);
    const PipelineResult result =
        run(loopOf({Expression::generateExpression(Binop::UNEQUAL, 0, 1)}), {-1, std::nullopt});
    EXPECT_EQ(result.chunkSizes, (std::vector<uint64>{1024, 1024, 452, 0}));
    std::set<std::string> distinct(result.rows.begin(), result.rows.end());
    EXPECT_EQ(distinct.size(), 2500U);
    EXPECT_EQ(distinct.count("-1|null|NULL"), 0U);
}

TEST_F(PhysicalBucketedJoinsTest, NestedLoopEdgeCases) {
    build.setTypes({STRING, BIGINT});
    EXPECT_EQ(raisedMessage([&] { loopOf({}); }), NESTED_LOOP_NO_CONDITION_ERROR);
    EXPECT_EQ(run(loopOf({Expression::generateExpression(Binop::LESS, 0, 1)}), {1, 2}).chunkSizes,
              (std::vector<uint64>{0}));
    EXPECT_EQ(loopOf({Expression::generateExpression(Binop::LESS, 0, 1)})->toString(),
              "PHYSICAL_NESTED_LOOP (b; 1, 2, ; 0, 1, ; " + STRING.toString() + ", " + BIGINT.toString() +
                  ", ; 0 < 1, )");
    appendRows(build, {{"a", 1}});
    auto loop = loopOf({Expression::generateExpression(Binop::ASSIGN, 0, 1)});
    EXPECT_EQ(raisedMessage([&] { run(std::move(loop), {1}); }), "Error, join comparison not supported");
}

TEST_F(PhysicalBucketedJoinsTest, NopeOutputCountsAndDiscards) {
    std::vector<uint64> projected = {0};
    std::vector<uint64> selected = {0};
    PhysicalNopeOutput nope({BIGINT}, projected, selected);
    EXPECT_TRUE(nope.isSink());
    EXPECT_EQ(nope.toString(), "PHYSICAL_NOPE( )");
    ThreadContext thread(nullptr);
    auto state = nope.getState();
    auto global = nope.getGlobalState();
    DataChunk chunk;
    chunk.initialize({BIGINT});
    chunk.count = 700;
    EXPECT_EQ(nope.sink(thread, chunk, *state, *global), AtomResult::DONE);
    EXPECT_EQ(nope.sink(thread, chunk, *state, *global), AtomResult::DONE);
    nope.finalize(thread, *global);
    EXPECT_EQ(thread.profiler.statisticsOf(nope).rows, 1400U);
}

} // namespace
