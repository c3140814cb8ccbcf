#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/exception.hpp"
#include "engine/catalog/client_context.hpp"
#include "functions/gen_id.hpp"
#include "planner/filters/table_filter_set.hpp"

namespace orvane {
namespace {

class GenIdTest : public ::testing::Test {
protected:
    // Binds the variable "Id" as a new column at idColumn of a rule whose column 0 is X.
    std::unique_ptr<FunctionData> bind(uint64 idColumn) {
        std::vector<Value> inputs;
        std::vector<LogicalType> inputTypes;
        std::unordered_map<std::string, Value> named;
        std::unordered_map<std::string, uint64> bound;
        std::vector<LogicalType> returnTypes;
        std::vector<std::string> names = {"Id"};
        TableFilterSet filters;
        auto data = genIdBind(context, inputs, inputTypes, named, bound, returnTypes, names, filters);
        EXPECT_EQ(returnTypes, std::vector<LogicalType>{LogicalType(LogicalTypeId::UBIGINT)});
        data->setAtomColumns({idColumn});
        return data;
    }

    // A rule layout (X INTEGER, Id UBIGINT, Z INTEGER) where X holds 0..rows-1 and Id is unfilled.
    static DataChunk rows(uint64 count) {
        DataChunk chunk;
        chunk.initializeEmpty(LAYOUT);
        Vector x(LogicalType(LogicalTypeId::INTEGER));
        for (uint64 i = 0; i < count; i++) {
            x.setValue(i, Value(static_cast<int32>(i)));
        }
        chunk.columns[0].reference(x);
        chunk.count = count;
        return chunk;
    }

    static std::vector<uint64> ids(DataChunk& output) {
        std::vector<uint64> result;
        for (uint64 i = 0; i < output.count; i++) {
            result.push_back(output.columns[1].getValue(i).getValueUnsafe<uint64>());
        }
        return result;
    }

    DataChunk run(FunctionData& data, FunctionOperatorData& local, DataChunk& input) {
        DataChunk output;
        output.initializeEmpty(LAYOUT);
        genIdFunction(context, &data, &local, &input, &output);
        return output;
    }

    inline static const std::vector<LogicalType> LAYOUT = {LogicalType(LogicalTypeId::INTEGER),
                                                          LogicalType(LogicalTypeId::UBIGINT),
                                                          LogicalType(LogicalTypeId::INTEGER)};
    ClientContext context;
};

TEST_F(GenIdTest, ConsecutiveChunksGetConsecutiveBlocksInTheirColumn) {
    auto data = bind(1);
    auto local = genIdInit(context, data.get());
    DataChunk empty = rows(0);
    EXPECT_EQ(run(*data, *local, empty).count, 0U);
    DataChunk first = rows(1024);
    DataChunk out1 = run(*data, *local, first);
    DataChunk second = rows(10);
    DataChunk out2 = run(*data, *local, second);
    std::vector<uint64> expected1(1024);
    std::vector<uint64> expected2(10);
    for (uint64 i = 0; i < 1024; i++) {
        expected1[i] = i;
    }
    for (uint64 i = 0; i < 10; i++) {
        expected2[i] = 1024 + i;
    }
    EXPECT_EQ(ids(out1), expected1);
    EXPECT_EQ(ids(out2), expected2);
    // The rule's other columns pass through.
    EXPECT_EQ(out2.columns[0].getValue(9).getValueUnsafe<int32>(), 9);
}

TEST_F(GenIdTest, ConcurrentTasksShareOneRangeWithoutGaps) {
    auto data = bind(1);
    const uint64 threads = 8;
    const uint64 total = 100000;
    // Chunks of varying sizes covering exactly total rows, dealt to the threads in turn.
    std::vector<uint64> sizes;
    for (uint64 covered = 0, k = 0; covered < total; k++) {
        sizes.push_back(std::min<uint64>(1 + (k * 389) % 1024, total - covered));
        covered += sizes.back();
    }
    std::vector<std::vector<uint64>> seen(threads);
    std::vector<std::thread> workers;
    for (uint64 t = 0; t < threads; t++) {
        workers.emplace_back([&, t] {
            auto local = genIdInit(context, data.get());
            for (uint64 k = t; k < sizes.size(); k += threads) {
                DataChunk input = rows(sizes[k]);
                DataChunk output = run(*data, *local, input);
                for (uint64 id : ids(output)) {
                    seen[t].push_back(id);
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    std::vector<uint64> all;
    for (auto& part : seen) {
        all.insert(all.end(), part.begin(), part.end());
    }
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), total);
    for (uint64 i = 0; i < total; i++) {
        ASSERT_EQ(all[i], i);
    }
}

TEST_F(GenIdTest, RefusesBoundOrMissingVariable) {
    for (const auto& names : std::vector<std::vector<std::string>>{{"X"}, {}, {"A", "B"}}) {
        std::vector<Value> inputs;
        std::vector<LogicalType> inputTypes;
        std::unordered_map<std::string, Value> named;
        std::unordered_map<std::string, uint64> bound = {{"X", 0}};
        std::vector<LogicalType> returnTypes;
        std::vector<std::string> atomNames = names;
        TableFilterSet filters;
        EXPECT_THROW(genIdBind(context, inputs, inputTypes, named, bound, returnTypes, atomNames, filters),
                     ParsingException);
    }
}

} // namespace
} // namespace orvane
