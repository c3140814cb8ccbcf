#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/catalog/predicate_tables.hpp"
#include "engine_test_support.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"

namespace orvane {
namespace {

using engine_test::bigintChunk;
using engine_test::rowText;
using engine_test::tablesOf;

using RowSet = std::set<std::string>;

// Every row of the scanned table (the delta while recursive, else the distinct table).
RowSet distinctRows(PredicateTables& tables) {
    RowSet rows;
    for (uint64 offset = 0;;) {
        DataChunk chunk = tables.getChunkFromDistinct(offset, STANDARD_VECTOR_SIZE);
        if (chunk.count == 0) {
            return rows;
        }
        for (uint64 row = 0; row < chunk.count; row++) {
            rows.insert(rowText(chunk, row));
        }
        offset += chunk.count;
    }
}

std::string pairText(int64 a, int64 b) { return std::to_string(a) + "," + std::to_string(b); }

// Rows (a, b) with a and b below `range`, in chunks of up to 1024 rows, per thread.
std::vector<std::vector<std::vector<int64>>> randomChunks(std::mt19937& random, uint64 threads, uint64 chunks,
                                                          int64 range) {
    std::vector<std::vector<std::vector<int64>>> perThread(threads * chunks);
    for (auto& rows : perThread) {
        const uint64 count = 1 + random() % STANDARD_VECTOR_SIZE;
        for (uint64 i = 0; i < count; i++) {
            rows.push_back({int64(random() % range), int64(random() % range)});
        }
    }
    return perThread;
}

// Each thread appends its own chunks; returns the rows appended.
RowSet appendConcurrently(PredicateTables& tables, const std::vector<std::vector<std::vector<int64>>>& chunks,
                          uint64 threads) {
    std::vector<std::thread> workers;
    for (uint64 t = 0; t < threads; t++) {
        workers.emplace_back([&, t] {
            for (uint64 k = t; k < chunks.size(); k += threads) {
                DataChunk chunk = bigintChunk(chunks[k], 2);
                tables.appendInDistinctHT(chunk);
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    RowSet all;
    for (const auto& rows : chunks) {
        for (const auto& row : rows) {
            all.insert(pairText(row[0], row[1]));
        }
    }
    return all;
}

PredicateTables& distinctTables(ClientContext& context) {
    PredicateTables& tables = tablesOf(context, "p", 2);
    tables.getPredicate()->setDistinct();
    tables.setTypes({LogicalTypeId::BIGINT, LogicalTypeId::BIGINT});
    return tables;
}

TEST(PredicateTablesDistinctTest, RowsFromManyThreadsAreStoredOnce) {
    const uint32 seed = 20240611;
    std::mt19937 random(seed);
    auto context = engine_test::makeContext();
    PredicateTables& tables = distinctTables(*context);
    RowSet expected = appendConcurrently(tables, randomChunks(random, 8, 6, 60), 8);
    EXPECT_EQ(tables.getCount(), expected.size()) << "seed " << seed;
    EXPECT_EQ(distinctRows(tables), expected) << "seed " << seed;
}

TEST(PredicateTablesDistinctTest, RowsNewToTheTableReachTheNextDeltaExactlyOnce) {
    const uint32 seed = 77;
    std::mt19937 random(seed);
    auto context = engine_test::makeContext();
    PredicateTables& tables = distinctTables(*context);
    for (int64 a = 0; a < 20; a++) {
        engine_test::addFact(tables, {Term(a), Term(a)});
    }
    tables.initializeChunks();
    RowSet all = distinctRows(tables);

    tables.setRecursive(true);
    tables.initializeDelta();
    EXPECT_EQ(distinctRows(tables), all); // the first delta holds every row
    EXPECT_EQ(tables.getCount(), all.size());
    for (int iteration = 0; iteration < 4; iteration++) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " iteration " + std::to_string(iteration));
        tables.initializeDelta(); // later calls only reset the count
        const bool readInFull = iteration % 2 == 0;
        if (readInFull) {
            tables.markReadInFull();
        }
        RowSet appended = appendConcurrently(tables, randomChunks(random, 6, 4, 40), 6);
        RowSet fresh;
        for (const std::string& row : appended) {
            if (all.insert(row).second) {
                fresh.insert(row);
            }
        }
        // With a rule reading the full table, it stays as the iteration began until the merge;
        // otherwise new rows go in as they come, or at the merge when they wait staged on the
        // thread that brought them.
        const uint64 before = tables.getPartitionedPRLHashTable()->getSize();
        EXPECT_GE(before, all.size() - fresh.size());
        EXPECT_LE(before, readInFull ? all.size() - fresh.size() : all.size());
        tables.mergeDelta();
        EXPECT_EQ(tables.getDeltaCount(), fresh.size());
        EXPECT_EQ(tables.getPartitionedPRLHashTable()->getSize(), all.size());
        tables.resetDeltaCount();
        EXPECT_EQ(distinctRows(tables), fresh);
        EXPECT_EQ(tables.getCount(), fresh.size());
    }
    // An iteration that finds only known rows ends the stratum.
    tables.initializeDelta();
    std::vector<std::vector<int64>> known{{0, 0}, {1, 1}};
    DataChunk chunk = bigintChunk(known, 2);
    tables.appendInDistinctHT(chunk);
    EXPECT_EQ(tables.getDeltaCount(), 0u);
    tables.mergeDelta();
    EXPECT_TRUE(distinctRows(tables).empty());

    tables.setRecursive(false);
    tables.releaseDeltas();
    EXPECT_EQ(tables.getDeltaCount(), 0u);
    EXPECT_EQ(tables.getCount(), all.size());
    EXPECT_EQ(distinctRows(tables), all);
}

// A small delta lies in many partitions; a scan window still gets all the rows it asks for in
// one chunk, and consecutive windows read every row once.
TEST(PredicateTablesDistinctTest, DeltaWindowsSpanPartitions) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = distinctTables(*context);
    const int64 rows = 40;
    for (int64 a = 0; a < rows; a++) {
        engine_test::addFact(tables, {Term(a), Term(a * 3)});
    }
    tables.initializeChunks();
    tables.setRecursive(true);
    tables.initializeDelta();
    EXPECT_EQ(tables.getChunkFromDistinct(0, STANDARD_VECTOR_SIZE).count, uint64(rows));
    for (uint64 window : {1, 7, 16}) {
        RowSet seen;
        for (uint64 offset = 0; offset < uint64(rows); offset += window) {
            DataChunk chunk = tables.getChunkFromDistinct(offset, window);
            ASSERT_EQ(chunk.count, std::min<uint64>(window, rows - offset)) << "window " << window;
            for (uint64 row = 0; row < chunk.count; row++) {
                EXPECT_TRUE(seen.insert(rowText(chunk, row)).second) << "window " << window;
            }
        }
        EXPECT_EQ(seen.size(), uint64(rows)) << "window " << window;
        EXPECT_EQ(tables.getChunkFromDistinct(rows, window).count, 0U);
    }
    tables.setRecursive(false);
    tables.releaseDeltas();
}

// Deltas below, at and above the size that is copied out once per iteration: whole-chunk and
// odd windows read every row once, and a chunk handed out keeps its rows after the next merge.
TEST(PredicateTablesDistinctTest, DeltasOfEverySizeReadEveryRowOnce) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = distinctTables(*context);
    tables.setRecursive(true);
    tables.initializeDelta();
    int64 next = 0;
    DataChunk held;
    RowSet heldRows;
    for (uint64 size : {1, 1023, 1024, 1025, 4096, 4097, 6000, 3}) {
        SCOPED_TRACE("delta of " + std::to_string(size));
        tables.initializeDelta();
        std::vector<std::vector<int64>> rows;
        RowSet fresh;
        for (uint64 i = 0; i < size; i++, next++) {
            rows.push_back({next, -next});
            fresh.insert(pairText(next, -next));
        }
        for (uint64 first = 0; first < rows.size(); first += STANDARD_VECTOR_SIZE) {
            const uint64 last = std::min<uint64>(rows.size(), first + STANDARD_VECTOR_SIZE);
            DataChunk chunk = bigintChunk({rows.begin() + first, rows.begin() + last}, 2);
            tables.appendInDistinctHT(chunk);
        }
        tables.mergeDelta();
        tables.resetDeltaCount();
        if (held.count > 0) {
            RowSet still;
            for (uint64 row = 0; row < held.count; row++) {
                still.insert(rowText(held, row));
            }
            EXPECT_EQ(still, heldRows);
        }
        EXPECT_EQ(distinctRows(tables), fresh);
        RowSet windows;
        for (uint64 offset = 0; offset < size; offset += 700) {
            DataChunk chunk = tables.getChunkFromDistinct(offset, 700);
            ASSERT_EQ(chunk.count, std::min<uint64>(700, size - offset));
            for (uint64 row = 0; row < chunk.count; row++) {
                windows.insert(rowText(chunk, row));
            }
        }
        EXPECT_EQ(windows, fresh);
        EXPECT_EQ(tables.getChunkFromDistinct(size, STANDARD_VECTOR_SIZE).count, 0U);
        held = tables.getChunkFromDistinct(0, STANDARD_VECTOR_SIZE);
        heldRows.clear();
        for (uint64 row = 0; row < held.count; row++) {
            heldRows.insert(rowText(held, row));
        }
    }
    tables.setRecursive(false);
    tables.releaseDeltas();
}

// Long strings of a copied delta live in the copy itself: a chunk handed out keeps them after
// the next merge has dropped the copy.
TEST(PredicateTablesDistinctTest, StringsOfACopiedDeltaOutliveTheIteration) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "s", 1);
    tables.getPredicate()->setDistinct();
    tables.setTypes({LogicalTypeId::STRING});
    tables.setRecursive(true);
    tables.initializeDelta();
    auto longText = [](int round, int row) {
        return "a string too long to be stored inline, round " + std::to_string(round) + " row " + std::to_string(row);
    };
    DataChunk held;
    for (int round = 0; round < 3; round++) {
        tables.initializeDelta();
        DataChunk chunk;
        chunk.initialize(std::vector<LogicalType>{LogicalTypeId::STRING});
        for (int row = 0; row < 50; row++) {
            chunk.setValue(0, row, Value(longText(round, row)));
        }
        chunk.count = 50;
        tables.appendInDistinctHT(chunk);
        tables.mergeDelta();
        tables.resetDeltaCount();
        if (round > 0) {
            RowSet kept;
            for (uint64 row = 0; row < held.count; row++) {
                kept.insert(rowText(held, row));
            }
            RowSet expected;
            for (int row = 0; row < 50; row++) {
                expected.insert(longText(round - 1, row));
            }
            EXPECT_EQ(kept, expected) << "round " << round;
        }
        held = tables.getChunkFromDistinct(0, STANDARD_VECTOR_SIZE);
        ASSERT_EQ(held.count, 50U);
    }
    tables.setRecursive(false);
    tables.releaseDeltas();
}

// Widening the columns while a delta is active: the delta is read in the new types.
TEST(PredicateTablesDistinctTest, ADeltaReadAfterACastHasTheNewTypes) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 1);
    tables.getPredicate()->setDistinct();
    tables.setTypes({LogicalTypeId::INTEGER});
    for (int64 value : {5, 6, 7}) {
        engine_test::addFact(tables, {Term(int32(value))});
    }
    tables.initializeChunks();
    tables.setRecursive(true);
    tables.initializeDelta();
    EXPECT_EQ(tables.getChunkFromDistinct(0, STANDARD_VECTOR_SIZE).columns[0].getType().id(),
              LogicalTypeId::INTEGER);
    tables.castEntirePredicateTable({LogicalTypeId::BIGINT});
    DataChunk chunk = tables.getChunkFromDistinct(0, STANDARD_VECTOR_SIZE);
    ASSERT_EQ(chunk.count, 3U);
    EXPECT_EQ(chunk.columns[0].getType().id(), LogicalTypeId::BIGINT);
    EXPECT_EQ(distinctRows(tables), (RowSet{"5", "6", "7"}));
    tables.setRecursive(false);
    tables.releaseDeltas();
}

TEST(PredicateTablesDistinctTest, DeltasStartEmptyWithoutRows) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = distinctTables(*context);
    tables.mergeDelta(); // nothing to merge: no table appears
    EXPECT_FALSE(tables.holdsBufferBlocks());
    tables.setRecursive(true);
    tables.initializeDelta();
    EXPECT_EQ(tables.getCount(), 0u);
    EXPECT_TRUE(distinctRows(tables).empty());
}

TEST(PredicateTablesDistinctTest, FactsOfADistinctPredicateAreSetsToo) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 1);
    tables.getPredicate()->setDistinct();
    for (int64 value : {1, 2, 1, 3, 2}) {
        engine_test::addFact(tables, {Term(value)});
    }
    tables.initializeChunks();
    EXPECT_EQ(tables.getCount(), 3u);
    engine_test::addFact(tables, {Term(int64(4))});
    engine_test::addFact(tables, {Term(int64(1))});
    tables.initializeChunks();
    EXPECT_EQ(distinctRows(tables), (RowSet{"1", "2", "3", "4"}));
}

TEST(PredicateTablesDistinctTest, RowsStoredBeforeBecomingDistinctStay) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 2);
    std::vector<std::vector<int64>> rows{{1, 2}, {1, 2}, {3, 4}};
    DataChunk chunk = bigintChunk(rows, 2);
    tables.appendInChunkCollection(chunk);
    EXPECT_EQ(tables.getCount(), 3u);
    tables.getPredicate()->setDistinct(); // as the head of a recursive stratum
    EXPECT_EQ(distinctRows(tables), (RowSet{"1,2", "3,4"}));
    EXPECT_EQ(tables.getCount(), 2u);
}

} // namespace
} // namespace orvane
