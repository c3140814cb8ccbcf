#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/operators/physical_cross_product.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType STRING(LogicalTypeId::STRING);

// A build chunk of (text, number) rows; an empty text stands for NULL.
DataChunk buildChunk(const std::vector<std::pair<std::string, int64>>& rows) {
    DataChunk chunk;
    chunk.initialize({STRING, BIGINT});
    for (uint64 row = 0; row < rows.size(); row++) {
        chunk.setValue(0, row, rows[row].first.empty() ? Value::null() : Value(rows[row].first));
        chunk.setValue(1, row, Value(rows[row].second));
    }
    chunk.count = rows.size();
    return chunk;
}

std::vector<Row> numbers(uint64 count) {
    std::vector<Row> rows;
    for (uint64 i = 0; i < count; i++) {
        rows.push_back({i % 3 == 2 ? Value::null() : Value(static_cast<int64>(i))});
    }
    return rows;
}

class PhysicalCrossProductTest : public ::testing::Test {
protected:
    // Rule columns: the input's number, then the build text and the build number.
    std::unique_ptr<PhysicalCrossProduct> crossOf(PredicateTables& build) {
        std::vector<uint64> projected = {1, 2};
        std::vector<uint64> selected = {0, 1};
        return std::make_unique<PhysicalCrossProduct>(types, projected, selected, &build);
    }

    // An input chunk of one row holding the number.
    static DataChunk oneNumber(int64 value) {
        DataChunk input;
        input.initialize({BIGINT});
        input.setValue(0, 0, Value(value));
        input.count = 1;
        return input;
    }

    PipelineResult run(PredicateTables& build, uint64 inputRows) {
        std::vector<std::unique_ptr<PhysicalAtom>> operators;
        operators.push_back(crossOf(build));
        return runPipeline(std::make_unique<RowsSource>(std::vector<LogicalType>{BIGINT}, numbers(inputRows)),
                           std::move(operators), types);
    }

    std::unique_ptr<ClientContext> context = engine_test::makeContext();
    PredicateTables& build = engine_test::tablesOf(*context, "b", 2);
    const std::vector<LogicalType> types = {BIGINT, STRING, BIGINT};
};

TEST_F(PhysicalCrossProductTest, EveryInputRowMeetsEveryBuildRowInStoredOrder) {
    DataChunk rows = buildChunk({{"a", 1}, {"", 2}});
    build.appendInChunkCollection(rows);
    auto result = run(build, 3);
    EXPECT_EQ(result.rows, (std::vector<std::string>{"0|a|1", "1|a|1", "NULL|a|1", "0|NULL|2", "1|NULL|2",
                                                     "NULL|NULL|2"}));
    // The closing call of each input chunk hands on an empty chunk.
    EXPECT_EQ(result.chunkSizes, (std::vector<uint64>{3, 3, 0}));
}

TEST_F(PhysicalCrossProductTest, EmptyBuildGivesNothing) {
    EXPECT_TRUE(run(build, 5).rows.empty());
}

// Every input chunk starts again from the first build row.
TEST_F(PhysicalCrossProductTest, ManyInputChunks) {
    DataChunk rows = buildChunk({{"a", 1}, {"b", 2}});
    build.appendInChunkCollection(rows);
    auto result = run(build, 1500);
    ASSERT_EQ(result.rows.size(), 3000u);
    EXPECT_EQ(result.chunkSizes, (std::vector<uint64>{1024, 1024, 0, 476, 476, 0}));
    EXPECT_EQ(result.rows[1024], "0|b|2");
    EXPECT_EQ(result.rows[2048], "1024|a|1");
    EXPECT_EQ(result.rows[2999], "NULL|b|2");
}

// A distinct build side is read in scans of up to 1024 rows, each row once per input chunk.
TEST_F(PhysicalCrossProductTest, DistinctBuildOfManyRows) {
    build.getPredicate()->setDistinct();
    build.setTypes({STRING, BIGINT});
    std::vector<std::pair<std::string, int64>> rows;
    for (int64 i = 0; i < 1500; i++) {
        rows.push_back({"t" + std::to_string(i), i});
        if (rows.size() == 500) {
            DataChunk chunk = buildChunk(rows);
            build.appendInDistinctHT(chunk);
            rows.clear();
        }
    }
    auto result = run(build, 2);
    ASSERT_EQ(result.rows.size(), 3000u);
    std::set<std::string> seen(result.rows.begin(), result.rows.end());
    EXPECT_EQ(seen.size(), 3000u);
    EXPECT_EQ(seen.count("0|t1499|1499"), 1u);
    EXPECT_EQ(seen.count("1|t0|0"), 1u);
}

// Build values reach the output as vectors of their own: they outlive the build table.
TEST_F(PhysicalCrossProductTest, BuildStringsOutliveTheBuildTable) {
    build.getPredicate()->setDistinct();
    build.setTypes({STRING, BIGINT});
    DataChunk rows = buildChunk({{"a rather long text that is stored out of line", 7}});
    build.appendInDistinctHT(rows);
    auto cross = crossOf(build);
    auto state = cross->getState();
    ThreadContext thread(nullptr);
    DataChunk input = oneNumber(5);
    DataChunk output;
    output.initializeEmpty(types);
    ASSERT_EQ(cross->execute(thread, input, output, *state), AtomResult::HAS_MORE);
    state.reset();
    build.getPartitionedPRLHashTable().reset();
    EXPECT_EQ(output.getValue(1, 0).toString(), "a rather long text that is stored out of line");
    EXPECT_EQ(output.getValue(2, 0).toString(), "7");
}

// The build chunk of a distinct build side is refilled every 1024 rows; outputs handed on
// before a refill keep their values.
TEST_F(PhysicalCrossProductTest, HandedOnOutputsSurviveBuildRefills) {
    build.getPredicate()->setDistinct();
    build.setTypes({STRING, BIGINT});
    std::vector<std::pair<std::string, int64>> rows;
    for (int64 i = 0; i < 1100; i++) {
        rows.push_back({"t" + std::to_string(i), i});
        if (rows.size() == 550) {
            DataChunk chunk = buildChunk(rows);
            build.appendInDistinctHT(chunk);
            rows.clear();
        }
    }
    auto cross = crossOf(build);
    auto state = cross->getState();
    ThreadContext thread(nullptr);
    DataChunk input = oneNumber(5);
    std::vector<DataChunk> outputs;
    std::vector<std::vector<std::string>> seen;
    auto rowsOf = [](DataChunk& output) {
        std::vector<std::string> rows;
        for (uint64 row = 0; row < output.count; row++) {
            rows.push_back(output.getValue(0, row).toString() + "|" + output.getValue(1, row).toString() + "|" +
                           output.getValue(2, row).toString());
        }
        return rows;
    };
    for (;;) {
        DataChunk output;
        output.initializeEmpty(types);
        if (cross->execute(thread, input, output, *state) == AtomResult::DONE) {
            break;
        }
        seen.push_back(rowsOf(output));
        outputs.push_back(std::move(output));
    }
    std::set<std::string> all;
    for (uint64 i = 0; i < outputs.size(); i++) {
        EXPECT_EQ(rowsOf(outputs[i]), seen[i]);
        all.insert(seen[i].begin(), seen[i].end());
    }
    EXPECT_EQ(all.size(), 1100u);
    EXPECT_EQ(all.count("5|t1099|1099"), 1u);
}

// One input row against many build rows: the build chunk is walked whole, the input row
// repeated, so output chunks are as large as the build chunks.
TEST_F(PhysicalCrossProductTest, FewInputRowsWalkTheBuildChunksWhole) {
    std::vector<std::pair<std::string, int64>> many;
    for (int64 i = 0; i < 1500; i++) {
        many.push_back({"t" + std::to_string(i % 7), i});
    }
    DataChunk first = buildChunk(std::vector<std::pair<std::string, int64>>(many.begin(), many.begin() + 1024));
    DataChunk second = buildChunk(std::vector<std::pair<std::string, int64>>(many.begin() + 1024, many.end()));
    build.appendInChunkCollection(first);
    build.appendInChunkCollection(second);
    auto result = run(build, 3);
    ASSERT_EQ(result.rows.size(), 4500u);
    EXPECT_EQ(result.chunkSizes, (std::vector<uint64>{1024, 1024, 1024, 476, 476, 476, 0}));
    EXPECT_EQ(result.rows[0], "0|t0|0");
    EXPECT_EQ(result.rows[1024], "1|t0|0");
    EXPECT_EQ(result.rows[2048], "NULL|t0|0");
    EXPECT_EQ(result.rows[4499], "NULL|t1|1499");
}

TEST_F(PhysicalCrossProductTest, EmptyInputResetsTheState) {
    DataChunk rows = buildChunk({{"a", 1}, {"b", 2}});
    build.appendInChunkCollection(rows);
    auto cross = crossOf(build);
    auto state = cross->getState();
    ThreadContext thread(nullptr);
    DataChunk input = oneNumber(5);
    DataChunk output;
    output.initializeEmpty(types);
    ASSERT_EQ(cross->execute(thread, input, output, *state), AtomResult::HAS_MORE);
    DataChunk empty;
    empty.initialize({BIGINT});
    EXPECT_EQ(cross->execute(thread, empty, output, *state), AtomResult::DONE);
    EXPECT_EQ(output.count, 0u);
    ASSERT_EQ(cross->execute(thread, input, output, *state), AtomResult::HAS_MORE);
    EXPECT_EQ(output.getValue(1, 0).toString(), "a");
}

TEST_F(PhysicalCrossProductTest, PrintsPredicateAndLists) {
    EXPECT_EQ(crossOf(build)->toString(), "PHYSICAL_CROSS_PRODUCT_JOIN (b; 1, 2, ; 0, 1, ; " + STRING.toString() +
                                              ", " + BIGINT.toString() + ", )");
}

} // namespace
