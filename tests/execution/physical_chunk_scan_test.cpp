#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;
using orvane::engine_test::bigintChunk;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);

// Rows i, 10 * i (every seventh second value NULL) for i in first .. first + count - 1.
DataChunk numberedChunk(int64 first, uint64 count) {
    std::vector<std::vector<int64>> rows;
    for (uint64 i = 0; i < count; i++) {
        rows.push_back({first + static_cast<int64>(i), 10 * (first + static_cast<int64>(i))});
    }
    DataChunk chunk = bigintChunk(rows, 2);
    for (uint64 i = 0; i < count; i += 7) {
        chunk.setValue(1, i, Value::null());
    }
    return chunk;
}

std::unique_ptr<PhysicalChunkScan> scanOf(PredicateTables& tables, std::vector<uint64> selected) {
    std::vector<uint64> projected;
    return std::make_unique<PhysicalChunkScan>(std::vector<LogicalType>(selected.size(), BIGINT), projected, selected,
                                               &tables);
}

std::vector<std::string> expectedRows(uint64 count) {
    std::vector<std::string> rows;
    for (uint64 i = 0; i < count; i++) {
        rows.push_back(std::to_string(i) + "|" + (i % 1024 % 7 == 0 ? "NULL" : std::to_string(10 * i)));
    }
    return rows;
}

class PhysicalChunkScanTest : public ::testing::Test {
protected:
    std::unique_ptr<ClientContext> context = engine_test::makeContext();
    PredicateTables& tables = engine_test::tablesOf(*context, "edge", 2);
};

TEST_F(PhysicalChunkScanTest, StoredChunksInMorselsOfFourChunks) {
    for (uint64 i = 0; i < 10; i++) {
        DataChunk chunk = numberedChunk(static_cast<int64>(i * 1024), i == 9 ? 784 : 1024);
        tables.appendInChunkCollection(chunk);
    }
    EXPECT_EQ(scanOf(tables, {0, 1})->getMaxThreads(), 3u);
    auto result = runPipeline(scanOf(tables, {0, 1}), {}, {BIGINT, BIGINT});
    EXPECT_EQ(result.chunkSizes, (std::vector<uint64>{1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 784}));
    EXPECT_EQ(result.rows, expectedRows(10000));
}

TEST_F(PhysicalChunkScanTest, EachTaskReadsOneMorsel) {
    for (uint64 i = 0; i < 10; i++) {
        DataChunk chunk = numberedChunk(static_cast<int64>(i * 1024), i == 9 ? 784 : 1024);
        tables.appendInChunkCollection(chunk);
    }
    auto scan = scanOf(tables, {0});
    auto global = scan->getGlobalState();
    std::vector<uint64> chunksPerTask;
    for (int task = 0; task < 3; task++) {
        auto state = scan->getState();
        ThreadContext thread(nullptr);
        uint64 chunks = 0;
        for (;;) {
            DataChunk output;
            output.initializeEmpty({BIGINT});
            if (scan->getData(thread, output, *state, *global) == AtomResult::FINISHED) {
                EXPECT_EQ(output.count, 0u);
                break;
            }
            chunks++;
        }
        chunksPerTask.push_back(chunks);
    }
    EXPECT_EQ(chunksPerTask, (std::vector<uint64>{4, 4, 2}));
}

TEST_F(PhysicalChunkScanTest, OutputReferencesStoredColumns) {
    DataChunk chunk = numberedChunk(0, 1024);
    tables.appendInChunkCollection(chunk);
    auto scan = scanOf(tables, {1, 0});
    auto global = scan->getGlobalState();
    auto state = scan->getState();
    ThreadContext thread(nullptr);
    DataChunk output;
    output.initializeEmpty({BIGINT, BIGINT});
    ASSERT_EQ(scan->getData(thread, output, *state, *global), AtomResult::HAS_MORE);
    EXPECT_EQ(output.columns[0].getData(), tables.getChunks().getChunk(0).columns[1].getData());
    EXPECT_EQ(output.columns[1].getData(), tables.getChunks().getChunk(0).columns[0].getData());
}

TEST_F(PhysicalChunkScanTest, EmptyPredicateFinishesAtOnce) {
    EXPECT_EQ(scanOf(tables, {0, 1})->getMaxThreads(), 1u);
    auto result = runPipeline(scanOf(tables, {0, 1}), {}, {BIGINT, BIGINT});
    EXPECT_TRUE(result.rows.empty());
}

TEST_F(PhysicalChunkScanTest, DistinctRowsInMorselsOfRows) {
    tables.getPredicate()->setDistinct();
    tables.setTypes({BIGINT, BIGINT});
    for (uint64 i = 0; i < 5; i++) {
        DataChunk chunk = numberedChunk(static_cast<int64>(i * 1024), i == 4 ? 904 : 1024);
        tables.appendInDistinctHT(chunk);
        // Duplicates are dropped by the distinct table.
        DataChunk again = numberedChunk(static_cast<int64>(i * 1024), 10);
        tables.appendInDistinctHT(again);
    }
    EXPECT_EQ(scanOf(tables, {0, 1})->getMaxThreads(), 2u);
    auto result = runPipeline(scanOf(tables, {0, 1}), {}, {BIGINT, BIGINT});
    EXPECT_EQ(result.chunkSizes, (std::vector<uint64>{1024, 1024, 1024, 1024, 904}));
    std::sort(result.rows.begin(), result.rows.end());
    auto expected = expectedRows(5000);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(result.rows, expected);
}

TEST_F(PhysicalChunkScanTest, PendingFactsAreCountedAndLoaded) {
    engine_test::addFact(tables, {Term(int64(1)), Term(int64(2))});
    engine_test::addFact(tables, {Term(int64(3)), Term(int64(4))});
    auto scan = scanOf(tables, {1});
    EXPECT_EQ(scan->getMaxThreads(), 1u);
    auto result = runPipeline(std::move(scan), {}, {BIGINT});
    EXPECT_EQ(result.rows, (std::vector<std::string>{"2", "4"}));
}

TEST_F(PhysicalChunkScanTest, PrintsPredicateAndLists) {
    EXPECT_EQ(scanOf(tables, {0, 1})->toString(), "PHYSICAL_CHUNK_SCAN (edge; ; 0, 1, ; )");
}

} // namespace
