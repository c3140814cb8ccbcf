#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "execution/operators/physical_chunk_output.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType STRING(LogicalTypeId::STRING);

// Rows (i, "s<i>", 2 * i) for i below count; every fifth string NULL.
std::vector<Row> numberedRows(uint64 count) {
    std::vector<Row> rows;
    for (uint64 i = 0; i < count; i++) {
        const int64 value = static_cast<int64>(i);
        rows.push_back({Value(value), i % 5 == 0 ? Value::null() : Value("s" + std::to_string(i)), Value(2 * value)});
    }
    return rows;
}

class PhysicalChunkOutputTest : public ::testing::Test {
protected:
    std::unique_ptr<PhysicalAtom> outputOf(PredicateTables& tables, std::vector<uint64> columns) {
        return std::make_unique<PhysicalChunkOutput>(*context, types, columns, &tables);
    }

    std::unique_ptr<ClientContext> context = engine_test::makeContext();
    const std::vector<LogicalType> types = {BIGINT, STRING, BIGINT};
};

// Chunks of 1024, 1024, 300, 1024 and 500 rows end as three full chunks and one of 800 last.
TEST_F(PhysicalChunkOutputTest, BagHeadKeepsFullChunksAndOnePartialLast) {
    PredicateTables& head = engine_test::tablesOf(*context, "p", 2);
    auto rows = numberedRows(3872);
    runRule(std::make_unique<RowsSource>(types, rows, std::vector<uint64>{1024, 1024, 300, 1024, 500}), {},
            outputOf(head, {2, 1}));
    EXPECT_EQ(engine_test::chunkSizes(head), (std::vector<uint64>{1024, 1024, 1024, 800}));
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        expected.push_back(row[2].toString() + "," + row[1].toString());
    }
    auto stored = engine_test::storedRows(head);
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
}

TEST_F(PhysicalChunkOutputTest, CombinedPartialChunksTopUpTheLast) {
    PredicateTables& head = engine_test::tablesOf(*context, "p", 1);
    auto output = outputOf(head, {0});
    auto global = output->getGlobalState();
    ThreadContext thread(nullptr);
    uint64 first = 0;
    for (uint64 partial : {800, 600}) {
        auto state = output->getState();
        auto rows = numberedRows(partial);
        for (Row& row : rows) {
            row[0] = Value(static_cast<int64>(first++));
        }
        RowsSource source(types, rows);
        auto sourceState = source.getState();
        auto sourceGlobal = source.getGlobalState();
        DataChunk chunk;
        source.getData(thread, chunk, *sourceState, *sourceGlobal);
        output->sink(thread, chunk, *state, *global);
        output->combine(thread, *state, *global);
    }
    output->finalize(thread, *global);
    EXPECT_EQ(engine_test::chunkSizes(head), (std::vector<uint64>{1024, 376}));
    auto stored = engine_test::storedRows(head);
    ASSERT_EQ(stored.size(), 1400u);
    EXPECT_EQ(stored.front(), "0");
    EXPECT_EQ(stored.back(), "1399");
}

TEST_F(PhysicalChunkOutputTest, PendingFactsComeBeforeDerivedRows) {
    PredicateTables& head = engine_test::tablesOf(*context, "p", 1);
    engine_test::addFact(head, {Term(int64(-1))});
    runRule(std::make_unique<RowsSource>(types, numberedRows(3)), {}, outputOf(head, {0}));
    EXPECT_EQ(engine_test::storedRows(head), (std::vector<std::string>{"-1", "0", "1", "2"}));
}

TEST_F(PhysicalChunkOutputTest, DistinctHeadDropsDuplicatesAtOnce) {
    PredicateTables& head = engine_test::tablesOf(*context, "q", 2);
    head.getPredicate()->setDistinct();
    head.setTypes({STRING, BIGINT});
    auto rows = numberedRows(2000);
    auto twice = rows;
    twice.insert(twice.end(), rows.begin(), rows.end());
    runRule(std::make_unique<RowsSource>(types, twice), {}, outputOf(head, {1, 0}));
    EXPECT_EQ(head.getCount(), 2000u);
    EXPECT_TRUE(head.getChunks().chunkCount() == 0);
}

TEST_F(PhysicalChunkOutputTest, PrintsPredicateColumnsAndTypes) {
    PredicateTables& head = engine_test::tablesOf(*context, "p", 2);
    EXPECT_EQ(outputOf(head, {0, 2})->toString(), "PHYSICAL_CHUNK_OUTPUT (p; 0, 2, ;" + BIGINT.toString() + ", " +
                                                      BIGINT.toString() + ", )");
}

} // namespace
