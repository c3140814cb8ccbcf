#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "execution/functions/aggregate_function.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "execution/operators/physical_partitioned_aggregate.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "execution/pipeline/task_executor.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType UBIGINT(LogicalTypeId::UBIGINT);
const LogicalType DOUBLE(LogicalTypeId::DOUBLE);

using Nullable = std::optional<int64>;

Value valueOf(const Nullable& value) { return value ? Value(*value) : Value::null(); }

// What the five aggregates of a group hold in the reference model.
struct GroupModel {
    std::optional<int64> sum, min, max;
    uint64 count = 0;
    // The double sum of the average rounds in an order the workers decide once a value is huge.
    bool roundedAverage = false;

    void add(const Nullable& value) {
        if (!value) {
            return;
        }
        sum = int64(uint64(sum.value_or(0)) + uint64(*value));
        min = std::min(min.value_or(*value), *value);
        max = std::max(max.value_or(*value), *value);
        count++;
        roundedAverage = roundedAverage || *value > (int64(1) << 50);
    }
    // The row the scan source gives: group, #sum, #count, #min, #max, #avg.
    std::string text(const Nullable& group) const {
        const std::string avg = count == 0       ? Value::null().toString()
                                : roundedAverage ? "~"
                                                 : Value(double(*sum) / double(count)).toString();
        return valueOf(group).toString() + "|" + valueOf(sum).toString() + "|" + Value(count).toString() + "|" +
               valueOf(min).toString() + "|" + valueOf(max).toString() + "|" + avg;
    }
};

std::vector<std::string> sorted(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The input predicate holds (group, value) rows; the aggregate predicate's table groups them by
// the group column and applies #sum, #count, #min, #max and #avg to the value column.
class PhysicalPartitionedAggregateTest : public ::testing::Test {
protected:
    PhysicalPartitionedAggregateTest() {
        for (const char* name : {"#sum", "#count", "#min", "#max", "#avg"}) {
            aggregates.push_back(
                static_cast<AggregateFunction*>(context->functions().getFunction(name, {BIGINT}).get()));
        }
    }

    // Replaces the input predicate by a new one holding the rows.
    void store(const std::vector<std::pair<Nullable, Nullable>>& rows) {
        input = &engine_test::tablesOf(*context, ("in" + std::to_string(inputs++)).c_str(), 2);
        for (uint64 start = 0; start < rows.size(); start += STANDARD_VECTOR_SIZE) {
            DataChunk chunk;
            chunk.initialize(INPUT_TYPES);
            const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, rows.size() - start);
            for (uint64 i = 0; i < count; i++) {
                chunk.setValue(0, i, valueOf(rows[start + i].first));
                chunk.setValue(1, i, valueOf(rows[start + i].second));
            }
            chunk.count = count;
            input->appendInChunkCollection(chunk);
        }
    }

    // The table of the aggregate predicate, grouped by the given columns of the input.
    PartitionedAggHT* createTable(const std::vector<uint64>& groups) {
        return aggregated.createPartitionedAggHashTable(groups, payloads(), aggregates, 1024).get();
    }
    static std::vector<uint64> payloads() { return {1, 1, 1, 1, 1}; }

    std::shared_ptr<PhysicalRule> buildRule(const std::vector<uint64>& groups) {
        std::vector<uint64> columns = {0, 1};
        std::vector<uint64> columnsAgain = columns;
        std::unique_ptr<PhysicalAtom> scan =
            std::make_unique<PhysicalChunkScan>(INPUT_TYPES, columns, columnsAgain, input);
        std::vector<uint64> projected = {0, 1};
        std::vector<uint64> selected;
        std::unique_ptr<PhysicalAtom> sink = std::make_unique<PhysicalPartitionedAggHT>(
            context.get(), INPUT_TYPES, projected, selected, &aggregated, groups, payloads(), aggregates);
        std::vector<std::unique_ptr<PhysicalAtom>> none;
        return std::make_shared<PhysicalRule>(scan, sink, none, 0);
    }

    std::shared_ptr<PhysicalRule> scanRule(PartitionedAggHT* table, CollectSink::Collected& collected) {
        std::unique_ptr<PhysicalAtom> scan = std::make_unique<PhysicalPartitionedAggHT>(
            context.get(), SCAN_TYPES, std::vector<uint64>{1, 2, 3, 4, 5}, std::vector<uint64>{0},
            std::vector<uint64>{0, 1, 2, 3, 4}, table);
        std::unique_ptr<PhysicalAtom> sink = std::make_unique<CollectSink>(SCAN_TYPES, collected);
        std::vector<std::unique_ptr<PhysicalAtom>> none;
        return std::make_shared<PhysicalRule>(scan, sink, none, 1);
    }

    // The input rows each with the #sum and #max of its group, by the probe operator.
    std::shared_ptr<PhysicalRule> probeRule(PartitionedAggHT* table, CollectSink::Collected& collected) {
        std::vector<uint64> columns = {0, 1};
        std::vector<uint64> columnsAgain = columns;
        std::unique_ptr<PhysicalAtom> scan =
            std::make_unique<PhysicalChunkScan>(PROBE_TYPES, columns, columnsAgain, input);
        std::vector<uint64> projected = {2, 3};
        std::vector<uint64> selected;
        std::vector<std::unique_ptr<PhysicalAtom>> operators;
        operators.push_back(std::make_unique<PhysicalPartitionedAggHT>(context.get(), PROBE_TYPES, projected,
                                                                       selected, std::vector<uint64>{0},
                                                                       std::vector<uint64>{0, 3}, table, false));
        std::unique_ptr<PhysicalAtom> sink = std::make_unique<CollectSink>(PROBE_TYPES, collected);
        return std::make_shared<PhysicalRule>(scan, sink, operators, 1);
    }

    static void runOnWorkers(const std::vector<std::shared_ptr<PhysicalRule>>& rules) {
        Scheduler scheduler(nullptr);
        TaskExecutor executor(scheduler.getQueue(), 4);
        executor.startThreads();
        scheduler.scheduleRules(rules);
        executor.stopThreadsAndJoin();
    }

    const std::vector<LogicalType> INPUT_TYPES = {BIGINT, BIGINT};
    const std::vector<LogicalType> SCAN_TYPES = {BIGINT, BIGINT, UBIGINT, BIGINT, BIGINT, DOUBLE};
    const std::vector<LogicalType> PROBE_TYPES = {BIGINT, BIGINT, BIGINT, BIGINT};
    std::unique_ptr<ClientContext> context = engine_test::makeContext();
    PredicateTables* input = nullptr;
    uint64 inputs = 0;
    PredicateTables& aggregated = engine_test::tablesOf(*context, "#AGG_0", 6);
    std::vector<AggregateFunction*> aggregates;
    ThreadContext thread{nullptr};
};

// Random groups with NULL keys, NULL values and wrapping sums, built by several tasks on four
// workers, then scanned and probed concurrently; both a table small enough to be collapsed
// at the end of the build and one that stays partitioned.
TEST_F(PhysicalPartitionedAggregateTest, GroupedResultsMatchModel) {
    for (uint64 domain : {300, 9000}) {
        const uint64 seed = 1000 + domain;
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937_64 random(seed);
        std::vector<std::pair<Nullable, Nullable>> rows;
        std::map<Nullable, GroupModel> model;
        for (uint64 i = 0; i < 30000; i++) {
            Nullable group = random() % 50 == 0 ? Nullable() : Nullable(int64(random() % domain));
            Nullable value;
            if (random() % 5 != 0) {
                value = random() % 97 == 0 ? std::numeric_limits<int64>::max() : int64(random() % 2001) - 1000;
            }
            rows.emplace_back(group, value);
            model[group].add(value);
        }
        store(rows);
        PartitionedAggHT* table = createTable({0});
        auto build = buildRule({0});
        runOnWorkers({build});
        EXPECT_GT(build->getCompletedCount(), 2u);
        EXPECT_EQ(table->getSize(), model.size());
        EXPECT_EQ(table->isFinalized(), model.size() <= 4095);

        CollectSink::Collected scanned;
        CollectSink::Collected probed;
        runOnWorkers({scanRule(table, scanned), probeRule(table, probed)});
        std::vector<std::string> expected;
        std::set<std::string> roundedGroups;
        for (const auto& [group, state] : model) {
            expected.push_back(state.text(group));
            if (state.roundedAverage) {
                roundedGroups.insert(valueOf(group).toString());
            }
        }
        std::vector<std::string> scannedRows;
        for (std::string row : scanned.rows) {
            if (row.ends_with("|~")) {
                row = "unexpected " + row;
            }
            const std::string group = row.substr(0, row.find('|'));
            if (roundedGroups.contains(group)) {
                row = row.substr(0, row.rfind('|')) + "|~";
            }
            scannedRows.push_back(row);
        }
        EXPECT_EQ(sorted(scannedRows), sorted(expected));
        std::vector<std::string> expectedProbe;
        for (const auto& [group, value] : rows) {
            const GroupModel& state = model[group];
            expectedProbe.push_back(valueOf(group).toString() + "|" + valueOf(value).toString() + "|" +
                                    valueOf(state.sum).toString() + "|" + valueOf(state.max).toString());
        }
        EXPECT_EQ(sorted(probed.rows), sorted(expectedProbe));
    }
}

// A scan of 5000 groups runs two tasks of 4096 and 904 groups, in chunks of at most 1024;
// a task finding no range left finishes at once.
TEST_F(PhysicalPartitionedAggregateTest, ScanHandsOutRangesOf4096Groups) {
    std::vector<std::pair<Nullable, Nullable>> rows;
    for (int64 i = 0; i < 5000; i++) {
        rows.emplace_back(i, i);
    }
    store(rows);
    PartitionedAggHT* table = createTable({0});
    runOnWorkers({buildRule({0})});
    PhysicalPartitionedAggHT scan(context.get(), SCAN_TYPES, std::vector<uint64>{1, 2, 3, 4, 5},
                                  std::vector<uint64>{0}, std::vector<uint64>{0, 1, 2, 3, 4}, table);
    EXPECT_TRUE(scan.isSource());
    EXPECT_EQ(scan.getMaxThreads(), 2u);
    auto global = scan.getGlobalState();
    std::vector<std::vector<uint64>> sizes;
    for (int task = 0; task < 3; task++) {
        auto local = scan.getState();
        sizes.emplace_back();
        while (true) {
            DataChunk output;
            output.initializeEmpty(SCAN_TYPES);
            if (scan.getData(thread, output, *local, *global) == AtomResult::FINISHED) {
                EXPECT_EQ(output.count, 0u);
                break;
            }
            sizes.back().push_back(output.count);
        }
    }
    EXPECT_EQ(sizes, (std::vector<std::vector<uint64>>{{1024, 1024, 1024, 1024}, {904}, {}}));
}

// Scan mode: every input row meets every group, one group per call; the next input starts
// again from the first group.
TEST_F(PhysicalPartitionedAggregateTest, ScanModeCombinesEachGroupWithTheInput) {
    store({{7, 1}, {7, 2}, {9, 5}});
    PartitionedAggHT* table = createTable({0});
    runOnWorkers({buildRule({0})});
    // Rule columns: an input column, then the group and its #sum.
    const std::vector<LogicalType> types = {BIGINT, BIGINT, BIGINT};
    std::vector<uint64> projected = {2};
    std::vector<uint64> selected;
    PhysicalPartitionedAggHT combine(context.get(), types, projected, selected, std::vector<uint64>{1},
                                     std::vector<uint64>{0}, table, true);
    auto local = combine.getState();
    for (int round = 0; round < 2; round++) {
        DataChunk in;
        in.initialize(types);
        for (uint64 row = 0; row < 3; row++) {
            in.setValue(0, row, Value(int64(100 + row)));
        }
        in.count = 3;
        std::vector<std::string> groupsSeen;
        for (int call = 0; call < 2; call++) {
            DataChunk output;
            output.initializeEmpty(types);
            ASSERT_EQ(combine.execute(thread, in, output, *local), AtomResult::HAS_MORE);
            ASSERT_EQ(output.count, 3u);
            groupsSeen.push_back(output.getValue(1, 2).toString() + "=" + output.getValue(2, 0).toString());
            EXPECT_EQ(output.getValue(0, 2).toString(), Value(int64(102)).toString());
        }
        EXPECT_EQ(sorted(groupsSeen), (std::vector<std::string>{"7=3", "9=5"}));
        DataChunk output;
        output.initializeEmpty(types);
        EXPECT_EQ(combine.execute(thread, in, output, *local), AtomResult::DONE);
        EXPECT_EQ(output.count, 0u);
    }
}

// An aggregate without groups over no rows derives nothing: the scan and the probe produce
// no row.
TEST_F(PhysicalPartitionedAggregateTest, GlobalAggregateOverNoRowsDerivesNothing) {
    store({});
    PartitionedAggHT* table = createTable({});
    runOnWorkers({buildRule({})});
    EXPECT_EQ(table->getSize(), 0u);
    CollectSink::Collected nothing;
    const std::vector<LogicalType> types = {BIGINT, BIGINT, UBIGINT, BIGINT, BIGINT, DOUBLE};
    std::unique_ptr<PhysicalAtom> scan = std::make_unique<PhysicalPartitionedAggHT>(
        context.get(), types, std::vector<uint64>{1, 2, 3, 4, 5}, std::vector<uint64>{},
        std::vector<uint64>{0, 1, 2, 3, 4}, table);
    runRule(std::move(scan), {}, std::make_unique<CollectSink>(types, nothing));
    EXPECT_TRUE(nothing.rows.empty());

    std::vector<uint64> projected = {1, 2};
    std::vector<uint64> selected;
    PhysicalPartitionedAggHT probe(context.get(), std::vector<LogicalType>{BIGINT, BIGINT, UBIGINT}, projected,
                                   selected, std::vector<uint64>{}, std::vector<uint64>{0, 1}, table, false);
    auto local = probe.getState();
    DataChunk in;
    in.initialize({BIGINT, BIGINT, UBIGINT});
    in.setValue(0, 0, Value(int64(1)));
    in.count = 1;
    DataChunk output;
    output.initializeEmpty({BIGINT, BIGINT, UBIGINT});
    EXPECT_EQ(probe.execute(thread, in, output, *local), AtomResult::DONE);
    EXPECT_EQ(output.count, 0u);
}

TEST_F(PhysicalPartitionedAggregateTest, GlobalAggregateAttachesItsResultsToEveryRow) {
    store({{0, 4}, {1, Nullable()}, {2, 6}});
    PartitionedAggHT* table = createTable({});
    runOnWorkers({buildRule({})});
    std::vector<uint64> projected = {1, 2};
    std::vector<uint64> selected;
    auto local = std::make_unique<PartitionedAggLocalState>();
    DataChunk in;
    in.initialize({BIGINT, BIGINT, UBIGINT});
    in.setValue(0, 0, Value(int64(1)));
    PhysicalPartitionedAggHT filled(context.get(), std::vector<LogicalType>{BIGINT, BIGINT, UBIGINT}, projected,
                                    selected, std::vector<uint64>{}, std::vector<uint64>{0, 1}, table, false);
    in.count = 2;
    in.setValue(0, 1, Value(int64(2)));
    DataChunk attached;
    attached.initializeEmpty({BIGINT, BIGINT, UBIGINT});
    EXPECT_EQ(filled.execute(thread, in, attached, *local), AtomResult::DONE);
    ASSERT_EQ(attached.count, 2u);
    for (uint64 row = 0; row < 2; row++) {
        EXPECT_EQ(attached.getValue(1, row).toString(), Value(int64(10)).toString());
        EXPECT_EQ(attached.getValue(2, row).toString(), Value(uint64(2)).toString());
    }
}

TEST_F(PhysicalPartitionedAggregateTest, Text) {
    createTable({0});
    std::vector<uint64> projected = {0, 1};
    std::vector<uint64> selected;
    PhysicalPartitionedAggHT sink(context.get(), INPUT_TYPES, projected, selected, &aggregated,
                                  std::vector<uint64>{0}, std::vector<uint64>{1}, {aggregates[0]});
    EXPECT_TRUE(sink.isSink());
    EXPECT_EQ(sink.toString(), "PHYSICAL_PARTITIONED_AGGREGATE( #AGG_0, 0, ; 1, ; #sum, ; 0, 1, ; " +
                                   BIGINT.toString() + ", " + BIGINT.toString() + ",  )");
}

} // namespace
