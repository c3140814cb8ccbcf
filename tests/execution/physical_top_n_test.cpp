#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "execution/operators/physical_top_n.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "execution/pipeline/task_executor.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType STRING(LogicalTypeId::STRING);

// Source rows (group BIGINT, name STRING, id BIGINT) of predicate "s"; the head "h" takes
// (id, group) from them.
const std::vector<LogicalType> SOURCE_TYPES = {BIGINT, STRING, BIGINT};

struct SourceRow {
    int64 group;
    int64 id;
};

class PhysicalTopNHOutputTest : public ::testing::Test {
protected:
    void store(const std::vector<SourceRow>& rows) {
        for (uint64 start = 0; start < rows.size(); start += STANDARD_VECTOR_SIZE) {
            DataChunk chunk;
            chunk.initialize(SOURCE_TYPES);
            const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, rows.size() - start);
            for (uint64 i = 0; i < count; i++) {
                chunk.setValue(0, i, Value(rows[start + i].group));
                chunk.setValue(1, i, Value("n" + std::to_string(rows[start + i].id)));
                chunk.setValue(2, i, Value(rows[start + i].id));
            }
            chunk.count = count;
            source.appendInChunkCollection(chunk);
        }
    }

    std::unique_ptr<PhysicalTopNHOutput> topNOf(const std::vector<ColModifier>& modifiers, uint64 limit) {
        std::vector<uint64> columns = {2, 0};
        return std::make_unique<PhysicalTopNHOutput>(SOURCE_TYPES, columns, &head, modifiers, limit);
    }

    // The rule h(Id, Group) :- s(Group, Name, Id) with the top-N sink, its tasks on four workers.
    void run(const std::vector<ColModifier>& modifiers, uint64 limit) {
        std::vector<uint64> all = {0, 1, 2};
        std::vector<uint64> allAgain = all;
        std::unique_ptr<PhysicalAtom> scan = std::make_unique<PhysicalChunkScan>(SOURCE_TYPES, all, allAgain, &source);
        std::unique_ptr<PhysicalAtom> sink = topNOf(modifiers, limit);
        std::vector<std::unique_ptr<PhysicalAtom>> none;
        auto rule = std::make_shared<PhysicalRule>(scan, sink, none, 0);
        Scheduler scheduler(nullptr);
        TaskExecutor executor(scheduler.getQueue(), 4);
        executor.startThreads();
        scheduler.scheduleRules({rule});
        executor.stopThreadsAndJoin();
    }

    std::unique_ptr<ClientContext> context = engine_test::makeContext();
    PredicateTables& source = engine_test::tablesOf(*context, "s", 3);
    PredicateTables& head = engine_test::tablesOf(*context, "h", 2);
};

// 10000 rows over several tasks against a full sort of the same rows: each order and limit
// writes exactly the first rows, in order.
TEST_F(PhysicalTopNHOutputTest, FirstRowsInOrderAgreeWithFullSort) {
    const uint32 seed = 4242;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    std::vector<SourceRow> rows;
    for (int64 id = 0; id < 10000; id++) {
        rows.push_back({int64(random() % 50) - 25, id});
    }
    std::shuffle(rows.begin(), rows.end(), random);
    store(rows);
    const uint8 asc = ColModifier::ASCENDING;
    const uint8 desc = ColModifier::DESCENDING;
    struct Case {
        std::vector<ColModifier> modifiers;
        uint64 limit;
    };
    // Head columns: 0 is the id, 1 the group.
    const std::vector<Case> cases = {
        {{{asc, 0}}, 5}, {{{desc, 0}}, 5}, {{{desc, 1}, {asc, 0}}, 300}, {{{asc, 1}, {desc, 0}}, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " rows by " + std::to_string(c.modifiers.size()) + " columns");
        auto caseContext = engine_test::makeContext();
        PredicateTables& fresh = engine_test::tablesOf(*caseContext, "h", 2);
        std::vector<std::tuple<int64, int64>> expected;
        for (const SourceRow& row : rows) {
            expected.emplace_back(row.id, row.group);
        }
        std::sort(expected.begin(), expected.end(), [&](const auto& left, const auto& right) {
            for (const ColModifier& modifier : c.modifiers) {
                const int64 a = modifier.column == 0 ? std::get<0>(left) : std::get<1>(left);
                const int64 b = modifier.column == 0 ? std::get<0>(right) : std::get<1>(right);
                if (a != b) {
                    return modifier.orderKind == asc ? a < b : a > b;
                }
            }
            return false;
        });
        expected.resize(c.limit);
        std::vector<std::string> expectedRows;
        for (const auto& [id, group] : expected) {
            expectedRows.push_back(std::to_string(id) + "," + std::to_string(group));
        }
        std::vector<uint64> all = {0, 1, 2};
        std::vector<uint64> allAgain = all;
        std::unique_ptr<PhysicalAtom> scan = std::make_unique<PhysicalChunkScan>(SOURCE_TYPES, all, allAgain, &source);
        std::vector<uint64> columns = {2, 0};
        std::unique_ptr<PhysicalAtom> sink =
            std::make_unique<PhysicalTopNHOutput>(SOURCE_TYPES, columns, &fresh, c.modifiers, c.limit);
        std::vector<std::unique_ptr<PhysicalAtom>> none;
        auto rule = std::make_shared<PhysicalRule>(scan, sink, none, 0);
        Scheduler scheduler(nullptr);
        TaskExecutor executor(scheduler.getQueue(), 4);
        executor.startThreads();
        scheduler.scheduleRules({rule});
        executor.stopThreadsAndJoin();
        EXPECT_GT(rule->getCompletedCount(), 1u);
        EXPECT_EQ(engine_test::storedRows(fresh), expectedRows);
    }
}

TEST_F(PhysicalTopNHOutputTest, FewerRowsThanTheLimitAreAllWrittenInOrder) {
    store({{3, 30}, {1, 10}, {2, 20}});
    run({{ColModifier::DESCENDING, 1}}, 5);
    EXPECT_EQ(engine_test::storedRows(head), (std::vector<std::string>{"30,3", "20,2", "10,1"}));
}

// No row kept (no row derived, or a limit of 0): the head is left untouched, its pending
// facts not even loaded.
TEST_F(PhysicalTopNHOutputTest, NothingKeptLeavesTheHeadUntouched) {
    engine_test::addFact(head, {Term(int64(7)), Term(int64(8))});
    for (const uint64 limit : {uint64(5), uint64(0)}) {
        SCOPED_TRACE(limit);
        if (limit == 0) {
            store({{1, 10}, {2, 20}});
        }
        run({{ColModifier::ASCENDING, 0}}, limit);
        EXPECT_EQ(head.getChunks().chunkCount(), 0u);
        EXPECT_EQ(head.getCount(), 1u);
    }
}

TEST_F(PhysicalTopNHOutputTest, DistinctHeadStoresDuplicatesOnce) {
    head.getPredicate()->setDistinct();
    head.setTypes({BIGINT, BIGINT});
    store({{1, 5}, {1, 5}, {2, 6}, {1, 5}, {3, 9}});
    run({{ColModifier::ASCENDING, 0}}, 4);
    EXPECT_EQ(head.getPartitionedPRLHashTable()->getSize(), 2u);
}

TEST_F(PhysicalTopNHOutputTest, NamesAndText) {
    auto sink = topNOf({{ColModifier::DESCENDING, 1}}, 10);
    EXPECT_TRUE(sink->isSink());
    EXPECT_EQ(sink->toString(), "PHYSICAL_TOPN_HEAP_OUTPUT (" + head.getPredicate()->toString() +
                                    "; 2, 0, ;" + BIGINT.toString() + ", " + BIGINT.toString() +
                                    ", ; LIMIT: 10; 1 DESC, )");
}

} // namespace
