#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/catalog/predicate_tables.hpp"
#include "engine_test_support.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/hash_tables/row_layout_join_hash_table.hpp"
#include "execution/hash_tables/sort_merge_join_index.hpp"

namespace orvane {
namespace {

using engine_test::bigintChunk;
using engine_test::tablesOf;

const std::vector<uint64> KEYS{0};
const std::vector<uint64> PAYLOADS{1, 2};

PredicateTables& storedTriples(ClientContext& context) {
    PredicateTables& tables = tablesOf(context, "e", 3);
    std::vector<std::vector<int64>> rows{{1, 2, 3}, {4, 5, 6}};
    DataChunk chunk = bigintChunk(rows, 3);
    tables.appendInChunkCollection(chunk);
    return tables;
}

TEST(PredicateTablesCacheTest, LookupsFindTheStructureBuiltBefore) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = storedTriples(*context);

    EXPECT_FALSE(tables.existJoinRLHashTable(KEYS, PAYLOADS));
    RowLayoutJoinHashTable* join = tables.getJoinRLHashTable(KEYS, PAYLOADS).get();
    EXPECT_TRUE(tables.existJoinRLHashTable(KEYS, PAYLOADS));
    EXPECT_EQ(tables.getJoinRLHashTable(KEYS, PAYLOADS).get(), join);
    EXPECT_EQ(tables.getJoinRLHashTable(KEYS, {2, 1}).get(), join); // the lists match as sets
    EXPECT_NE(tables.getJoinRLHashTable({1}, {0, 2}).get(), join);
    tables.createJoinRLHashTable(tables.getTypes(), KEYS, PAYLOADS);
    EXPECT_EQ(tables.getJoinRLHashTable(KEYS, PAYLOADS).get(), join);

    SortMergeJoinIndex* index = tables.getSortMergeIndex(0, PAYLOADS).get();
    EXPECT_EQ(tables.getSortMergeIndex(0, PAYLOADS).get(), index);
    EXPECT_TRUE(tables.existSortMergeIndex(0, PAYLOADS));
    EXPECT_FALSE(tables.existSortMergeIndex(0, {2, 1})); // payloads match in order only
    EXPECT_NE(tables.getSortMergeIndex(0, {2, 1}).get(), index);
    EXPECT_NE(tables.getSortMergeIndex(1, PAYLOADS).get(), index);
    tables.createSortMergeIndex(tables.getTypes(), 0, PAYLOADS);
    EXPECT_EQ(tables.getSortMergeIndex(0, PAYLOADS).get(), index);

    EXPECT_FALSE(tables.existPartitionedAggHashTable());
    PartitionedAggHT* aggregate = tables.createPartitionedAggHashTable({0}, {}, {}, 0).get();
    EXPECT_TRUE(tables.existPartitionedAggHashTable());
    EXPECT_EQ(tables.createPartitionedAggHashTable({0}, {}, {}, 0).get(), aggregate);
    EXPECT_EQ(tables.getPartitionedAggHashTable(), aggregate);
}

TEST(PredicateTablesCacheTest, StructuresOverRowsThatGrewAreBuiltAgain) {
    struct Case {
        const char* name;
        std::function<void(PredicateTables&)> change;
        bool stale;
    };
    const std::vector<Case> cases = {
        {"appended rows",
         [](PredicateTables& tables) {
             DataChunk chunk = bigintChunk({{7, 8, 9}}, 3);
             tables.appendInChunkCollection(chunk);
         },
         true},
        {"a new fact",
         [](PredicateTables& tables) {
             engine_test::addFact(tables, {Term(int64(7)), Term(int64(8)), Term(int64(9))});
         },
         true},
        {"wider columns",
         [](PredicateTables& tables) {
             tables.updateTypes({LogicalTypeId::DOUBLE, LogicalTypeId::BIGINT, LogicalTypeId::BIGINT});
         },
         true},
        {"an empty chunk",
         [](PredicateTables& tables) {
             DataChunk chunk = bigintChunk({}, 3);
             tables.appendInChunkCollection(chunk);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = engine_test::makeContext();
        PredicateTables& tables = storedTriples(*context);
        RowLayoutJoinHashTable* join = tables.getJoinRLHashTable(KEYS, PAYLOADS).get();
        SortMergeJoinIndex* index = tables.getSortMergeIndex(0, PAYLOADS).get();
        c.change(tables);
        EXPECT_EQ(tables.existJoinRLHashTable(KEYS, PAYLOADS), !c.stale);
        EXPECT_EQ(tables.existSortMergeIndex(0, PAYLOADS), !c.stale);
        if (!c.stale) {
            EXPECT_EQ(tables.getJoinRLHashTable(KEYS, PAYLOADS).get(), join);
            EXPECT_EQ(tables.getSortMergeIndex(0, PAYLOADS).get(), index);
        }
        // Whatever is built now stays until the rows change again.
        RowLayoutJoinHashTable* rebuilt = tables.getJoinRLHashTable(KEYS, PAYLOADS).get();
        EXPECT_EQ(tables.getJoinRLHashTable(KEYS, PAYLOADS).get(), rebuilt);
    }
}

TEST(PredicateTablesCacheTest, LoadingFactsQueuedBeforeTheBuildKeepsIt) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = storedTriples(*context);
    engine_test::addFact(tables, {Term(int64(7)), Term(int64(8)), Term(int64(9))});
    RowLayoutJoinHashTable* join = tables.getJoinRLHashTable(KEYS, PAYLOADS).get();
    tables.initializeChunks(); // as the build rule's scan does before reading
    EXPECT_EQ(tables.getJoinRLHashTable(KEYS, PAYLOADS).get(), join);
}

TEST(PredicateTablesCacheTest, DistinctRowsInvalidateOnlyWhenNew) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = storedTriples(*context);
    tables.getPredicate()->setDistinct();
    RowLayoutJoinHashTable* join = tables.getJoinRLHashTable(KEYS, PAYLOADS).get();
    DataChunk known = bigintChunk({{1, 2, 3}}, 3);
    tables.appendInDistinctHT(known);
    EXPECT_EQ(tables.getJoinRLHashTable(KEYS, PAYLOADS).get(), join);
    DataChunk fresh = bigintChunk({{1, 2, 4}}, 3);
    tables.appendInDistinctHT(fresh);
    EXPECT_FALSE(tables.existJoinRLHashTable(KEYS, PAYLOADS));
}

TEST(PredicateTablesCacheTest, ARecursiveStratumExtendsItsJoinTablesInsteadOfDroppingThem) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = storedTriples(*context);
    tables.getPredicate()->setDistinct();
    tables.getJoinRLHashTable(KEYS, PAYLOADS);

    // Entering recursion drops what earlier evaluations built: each iteration's build
    // rule adds its delta, which starts with every row.
    tables.setRecursive(true);
    EXPECT_FALSE(tables.existJoinRLHashTable(KEYS, PAYLOADS));
    tables.initializeDelta();
    RowLayoutJoinHashTable* during = tables.getJoinRLHashTable(KEYS, PAYLOADS).get();
    DataChunk fresh = bigintChunk({{9, 9, 9}}, 3);
    tables.appendInDistinctHT(fresh);
    tables.mergeDelta();
    EXPECT_EQ(tables.getJoinRLHashTable(KEYS, PAYLOADS).get(), during);

    tables.setRecursive(false);
    tables.releaseDeltas();
    EXPECT_FALSE(tables.existJoinRLHashTable(KEYS, PAYLOADS));
}

TEST(PredicateTablesCacheTest, ANewBuildNeverAddsToAFilledAggregateTable) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "#AGG_0", 2);
    PartitionedAggHT* first = tables.createPartitionedAggHashTable({0}, {}, {}, 4096).get();
    // Planned twice before any row arrived: the same table.
    EXPECT_EQ(tables.createPartitionedAggHashTable({0}, {}, {}, 4096).get(), first);
    DataChunk rows = bigintChunk({{1, 2}}, 2);
    first->initialize(rows);
    PartitionedAggHT* second = tables.createPartitionedAggHashTable({0}, {}, {}, 4096).get();
    EXPECT_NE(second, nullptr);
    EXPECT_FALSE(second->isInitialized());
    EXPECT_EQ(tables.getPartitionedAggHashTable(), second);

    tables.setRecursive(true);
    second->initialize(rows);
    EXPECT_EQ(tables.createPartitionedAggHashTable({0}, {}, {}, 4096).get(), second);
}

} // namespace
} // namespace orvane
