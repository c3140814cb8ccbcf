#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);

std::vector<std::string> scanned(PredicateTables& tables, ScanRows rows) {
    std::vector<uint64> projected;
    std::vector<uint64> selected{0};
    auto scan = std::make_unique<PhysicalChunkScan>(std::vector<LogicalType>{BIGINT}, projected, selected, &tables, rows);
    auto result = runPipeline(std::move(scan), {}, {BIGINT});
    std::sort(result.rows.begin(), result.rows.end());
    return result.rows;
}

// While a distinct predicate is iterated a scan reads the delta or the full table as asked;
// outside recursion both read every row.
TEST(PhysicalChunkScanRowsTest, DeltaOrFullAsAsked) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = engine_test::tablesOf(*context, "reach", 1);
    tables.setTypes({BIGINT});
    tables.getPredicate()->setDistinct();
    DataChunk first = engine_test::bigintChunk({{1}, {2}, {3}}, 1);
    tables.appendInDistinctHT(first);
    tables.setRecursive(true);
    tables.initializeDelta();
    DataChunk second = engine_test::bigintChunk({{3}, {4}}, 1);
    tables.appendInDistinctHT(second);
    tables.mergeDelta();

    EXPECT_EQ(scanned(tables, ScanRows::DELTA), (std::vector<std::string>{"4"}));
    EXPECT_EQ(scanned(tables, ScanRows::FULL), (std::vector<std::string>{"1", "2", "3", "4"}));
    tables.releaseDeltas();
    tables.setRecursive(false);
    EXPECT_EQ(scanned(tables, ScanRows::DELTA), (std::vector<std::string>{"1", "2", "3", "4"}));
}

} // namespace
