#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "execution/functions/aggregate_function.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "execution/operators/physical_partitioned_aggregate.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "execution/pipeline/task_executor.hpp"

using namespace orvane;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType DOUBLE(LogicalTypeId::DOUBLE);
const LogicalType STRING(LogicalTypeId::STRING);

// Generated input values and how the model compares them: NULL equals NULL, NaN equals
// nothing (not even itself), 0.0 equals -0.0; the key is what makes equal values equal.
struct Cell {
    Value value;
    std::string key;
    // What the table shows for the value: one text for both zeros, whichever was seen first.
    std::string shown;
};

Cell nullCell() { return {Value::null(), "null", Value::null().toString()}; }

Cell bigintCell(int64 number) { return {Value(number), std::to_string(number), Value(number).toString()}; }

Cell doubleCell(double number, uint64 row) {
    if (std::isnan(number)) {
        return {Value(number), "nan#" + std::to_string(row), "nan"};
    }
    char exact[64];
    std::snprintf(exact, sizeof(exact), "%a", number == 0.0 ? 0.0 : number);
    return {Value(number), exact, number == 0.0 ? "zero" : Value(number).toString()};
}

Cell stringCell(const std::string& text) { return {Value(text), "s" + text, text}; }

// The cell again in another row: a NaN there is a value of its own.
Cell repeated(Cell cell, uint64 row) {
    if (cell.key.starts_with("nan#")) {
        cell.key = "nan#" + std::to_string(row);
    }
    return cell;
}

// One randomized input: a group column and an element column of the given types, rows drawn
// with repeats so that the distinct step has rows to drop.
struct Case {
    const char* name;
    LogicalType groupType;
    LogicalType valueType;
    uint64 groups;
    uint64 rows;
    // Worker counts to build with; each must give the model's groups.
    std::vector<uint64> workers = {1, 15};
    // Above 1: bigint groups in runs of this many consecutive rows, so that a worker's
    // pre-aggregation table fills with groups that each took several rows.
    uint64 runLength = 1;
};

Cell drawCell(const LogicalType& type, uint64 domain, uint64 row, std::mt19937_64& random) {
    if (random() % 23 == 0) {
        return nullCell();
    }
    const uint64 pick = random() % domain;
    switch (type.id()) {
    case LogicalTypeId::DOUBLE: {
        // NaN, both zeros and ordinary values, each frequent enough to repeat.
        const uint64 kind = random() % 8;
        if (kind == 0) {
            return doubleCell(std::numeric_limits<double>::quiet_NaN(), row);
        }
        if (kind == 1) {
            return doubleCell(random() % 2 == 0 ? 0.0 : -0.0, row);
        }
        return doubleCell(double(pick) / 4.0, row);
    }
    case LogicalTypeId::STRING: {
        // 11, 12 or 13 bytes: on both sides of the inline limit, with long shared prefixes.
        const std::string digits = std::to_string(pick);
        const uint64 length = 11 + pick % 3;
        return stringCell("g" + std::string(length - 1 - digits.size(), '0') + digits);
    }
    default:
        return bigintCell(int64(pick));
    }
}

// A million groups take minutes under the sanitizers, whose builds run the same paths with
// fewer.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr uint64 MANY_GROUPS = uint64(1) << 14;
#else
constexpr uint64 MANY_GROUPS = uint64(1) << 20;
#endif

struct GroupModel {
    std::string shown;
    uint64 count = 0;
};

class DistinctAggregateRandomizedTest : public ::testing::Test {
protected:
    // Stores the rows as the input predicate and returns the aggregate table built from them on
    // the given number of workers: #count of the element per group, of distinct rows only when
    // the table is distinct.
    PartitionedAggHT* build(const Case& c, const std::vector<std::pair<Cell, Cell>>& rows, uint64 workers,
                            bool distinct) {
        const std::string suffix = std::to_string(runs++);
        PredicateTables& input = engine_test::tablesOf(*context, ("in" + suffix).c_str(), 2);
        const std::vector<LogicalType> types = {c.groupType, c.valueType};
        for (uint64 start = 0; start < rows.size(); start += STANDARD_VECTOR_SIZE) {
            DataChunk chunk;
            chunk.initialize(types);
            const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, rows.size() - start);
            for (uint64 i = 0; i < count; i++) {
                chunk.setValue(0, i, rows[start + i].first.value);
                chunk.setValue(1, i, rows[start + i].second.value);
            }
            chunk.count = count;
            input.appendInChunkCollection(chunk);
        }
        PredicateTables& aggregated = engine_test::tablesOf(*context, ("#AGG_" + suffix).c_str(), 2);
        std::vector<AggregateFunction*> aggregates = {
            static_cast<AggregateFunction*>(context->functions().getFunction("#count", {c.valueType}).get())};
        PartitionedAggHT* table =
            aggregated.createPartitionedAggHashTable({0}, {1}, aggregates, STANDARD_VECTOR_SIZE).get();
        table->setDistinct(distinct);

        std::vector<uint64> columns = {0, 1};
        std::vector<uint64> columnsAgain = columns;
        std::unique_ptr<PhysicalAtom> scan = std::make_unique<PhysicalChunkScan>(types, columns, columnsAgain, &input);
        std::vector<uint64> projected = {0, 1};
        std::vector<uint64> selected;
        std::unique_ptr<PhysicalAtom> sink = std::make_unique<PhysicalPartitionedAggHT>(context->bufferManager(), types, projected, selected, &aggregated, std::vector<uint64>{0}, std::vector<uint64>{1},
            aggregates);
        std::vector<std::unique_ptr<PhysicalAtom>> none;
        auto rule = std::make_shared<PhysicalRule>(scan, sink, none, 0);
        Scheduler scheduler(nullptr);
        TaskExecutor executor(scheduler.getQueue(), workers);
        executor.startThreads();
        scheduler.scheduleRules({rule});
        executor.stopThreadsAndJoin();
        return table;
    }

    // "group|count" per group, the zeros shown as one text.
    static std::vector<std::string> scanned(PartitionedAggHT& table, const LogicalType& groupType) {
        std::vector<std::string> result;
        DataChunk groups;
        groups.initialize({groupType});
        DataChunk results;
        results.initialize(table.getPayloadsTypes());
        uint64 position = 0;
        while (uint64 rows = table.scanWithAggregates(position, groups, results, STANDARD_VECTOR_SIZE)) {
            for (uint64 i = 0; i < rows; i++) {
                const Value group = groups.getValue(0, i);
                std::string shown = group.toString();
                if (groupType.id() == LogicalTypeId::DOUBLE && !group.isNull() &&
                    group.getValueUnsafe<double>() == 0.0) {
                    shown = "zero";
                }
                result.push_back(shown + "|" + results.getValue(0, i).toString());
            }
            position += rows;
            groups.reset();
            results.reset();
        }
        std::sort(result.begin(), result.end());
        return result;
    }

    std::unique_ptr<ClientContext> context = engine_test::makeContext();
    uint64 runs = 0;
};

// Random rows with repeats through the build sink on one and on fifteen workers: each distinct
// (group, element) row counts once (every row without the distinct step), NaN never equals
// NaN, the zeros are one value, NULL is a value, texts of 11 to 13 bytes cross the inline
// limit; one group and a million groups, and groups in runs that workers pre-aggregate.
TEST_F(DistinctAggregateRandomizedTest, GroupCountsMatchModel) {
    const std::vector<Case> cases = {
        {"double groups, double elements", DOUBLE, DOUBLE, 40, 8000},
        {"text groups, bigint elements", STRING, BIGINT, 300, 8000},
        {"bigint groups, text elements", BIGINT, STRING, 1000, 8000},
        {"one group", BIGINT, DOUBLE, 1, 8000},
        {"groups in runs", BIGINT, BIGINT, 10000, 10000 * 5, {1, 15}, 5},
        // Long enough for many workers at once; one worker adds nothing but time.
        {"a million groups", BIGINT, BIGINT, MANY_GROUPS, MANY_GROUPS, {15}},
    };
    for (const bool distinct : {true, false}) {
        SCOPED_TRACE(distinct ? "distinct" : "every row");
        for (const Case& c : cases) {
            const uint64 seed = 7000 + c.groups;
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            std::mt19937_64 random(seed);
            std::vector<std::pair<Cell, Cell>> rows;
            std::unordered_set<std::string> seen;
            std::unordered_map<std::string, GroupModel> model;
            seen.reserve(c.rows);
            model.reserve(c.rows);
            const bool everyGroup = c.groups == c.rows;
            for (uint64 row = 0; row < c.rows; row++) {
                Cell group = everyGroup ? bigintCell(int64(row)) : drawCell(c.groupType, c.groups, row, random);
                if (c.runLength > 1) {
                    group = bigintCell(int64(row / c.runLength));
                }
                if (c.groups == 1) {
                    group = bigintCell(7);
                }
                Cell element = drawCell(c.valueType, 64, row, random);
                // Some rows repeat an earlier row whole.
                if (!rows.empty() && random() % 4 == 0 && c.runLength == 1) {
                    const auto& earlier = rows[random() % rows.size()];
                    group = repeated(earlier.first, row);
                    element = repeated(earlier.second, row);
                }
                rows.emplace_back(group, element);
                if (distinct && !seen.insert(group.key + "/" + element.key).second) {
                    continue;
                }
                GroupModel& state = model[group.key];
                state.shown = group.shown;
                if (element.key != "null") {
                    state.count++;
                }
            }
            std::vector<std::string> expected;
            for (const auto& [key, state] : model) {
                expected.push_back(state.shown + "|" + std::to_string(state.count));
            }
            std::sort(expected.begin(), expected.end());
            for (uint64 workers : c.workers) {
                SCOPED_TRACE(std::to_string(workers) + " workers");
                PartitionedAggHT* table = build(c, rows, workers, distinct);
                EXPECT_EQ(table->getSize(), model.size());
                EXPECT_EQ(scanned(*table, c.groupType), expected);
            }
        }
    }
}

} // namespace
