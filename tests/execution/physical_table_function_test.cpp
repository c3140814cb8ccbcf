#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../engine/engine_test_support.hpp"
#include "core/selection_vector.hpp"
#include "execution/functions/function_data.hpp"
#include "execution/operators/physical_chunk_output.hpp"
#include "execution/operators/physical_pred_function.hpp"
#include "execution/functions/pred_function.hpp"
#include "execution/functions/pred_function_messages.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "execution/pipeline/task_executor.hpp"
#include "operator_test_support.hpp"

using namespace orvane;
using namespace orvane::operator_test;

namespace {

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType STRING(LogicalTypeId::STRING);

// What the callbacks of one test function saw. Owned by the test, since the bind data goes
// with its operator when the rule is released.
struct Record {
    std::atomic<uint64> inits{0};
    std::atomic<uint64> combines{0};
    std::atomic<uint64> finalizes{0};
    std::atomic<uint64> emptyChunks{0};
    std::mutex lock;
    // The sink's rows, merged at each combine.
    std::vector<std::string> rows;
    uint64 rowsAtFinalize = 0;
};

struct RecordingData : FunctionData {
    explicit RecordingData(Record& record) : record(record) {}

    Record& record;
};

std::unique_ptr<FunctionData> bindNothing(ClientContext&, std::vector<Value>&, std::vector<LogicalType>&,
                                          std::unordered_map<std::string, Value>&,
                                          std::unordered_map<std::string, uint64>&, std::vector<LogicalType>&,
                                          std::vector<std::string>&, TableFilterSet&) {
    return nullptr;
}

std::unique_ptr<FunctionOperatorData> countInit(ClientContext&, FunctionData* bindData) {
    static_cast<RecordingData*>(bindData)->record.inits++;
    return std::make_unique<FunctionOperatorData>();
}

void countFinalize(ClientContext&, FunctionData* bindData) {
    Record& record = static_cast<RecordingData*>(bindData)->record;
    record.rowsAtFinalize = record.rows.size();
    record.finalizes++;
}

// A source of the numbers 0 .. total - 1, column c holding the number times 10^c, handed out
// 1024 at a time to whichever task asks next. It writes into the buffers it is handed, so a
// refill of a chunk already passed on would show in the kept rows.
struct CounterData : RecordingData {
    CounterData(Record& record, uint64 total, uint64 tasks) : RecordingData(record), total(total), tasks(tasks) {}

    uint64 total;
    uint64 tasks;
    std::atomic<uint64> next{0};
};

void counterFunction(ClientContext&, FunctionData* bindData, FunctionOperatorData*, DataChunk* input,
                     DataChunk* output) {
    auto& data = static_cast<CounterData&>(*bindData);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output->count, 0U);
    const uint64 first = data.next.fetch_add(STANDARD_VECTOR_SIZE);
    if (first >= data.total) {
        return;
    }
    const uint64 rows = std::min<uint64>(STANDARD_VECTOR_SIZE, data.total - first);
    int64 scale = 1;
    for (Vector& column : output->columns) {
        auto* values = reinterpret_cast<int64*>(column.getData());
        for (uint64 row = 0; row < rows; row++) {
            values[row] = static_cast<int64>(first + row) * scale;
        }
        scale *= 10;
    }
    output->count = rows;
}

uint64 counterMaxThreads(ClientContext&, FunctionData* bindData) { return static_cast<CounterData*>(bindData)->tasks; }

PredFunction counterFunctionDescriptor() {
    return PredFunction("&counter", {}, counterFunction, bindNothing, countInit, counterMaxThreads, countFinalize);
}

// A sink keeping every row it is handed as "v0|v1|..." per task, merged at each combine.
struct CollectTaskData : FunctionOperatorData {
    std::vector<std::string> rows;
};

std::unique_ptr<FunctionOperatorData> collectInit(ClientContext&, FunctionData* bindData) {
    static_cast<RecordingData*>(bindData)->record.inits++;
    return std::make_unique<CollectTaskData>();
}

void collectFunction(ClientContext&, FunctionData* bindData, FunctionOperatorData* operatorData, DataChunk* input,
                     DataChunk* output) {
    EXPECT_EQ(input, nullptr);
    if (output->count == 0) {
        static_cast<RecordingData*>(bindData)->record.emptyChunks++;
    }
    auto& task = static_cast<CollectTaskData&>(*operatorData);
    for (uint64 row = 0; row < output->count; row++) {
        std::string text;
        for (uint64 column = 0; column < output->columnCount(); column++) {
            text += (column == 0 ? "" : "|") + output->getValue(column, row).toString();
        }
        task.rows.push_back(text);
    }
}

void collectCombine(ClientContext&, FunctionData* bindData, FunctionOperatorData* operatorData) {
    Record& record = static_cast<RecordingData*>(bindData)->record;
    auto& task = static_cast<CollectTaskData&>(*operatorData);
    std::lock_guard<std::mutex> guard(record.lock);
    record.rows.insert(record.rows.end(), task.rows.begin(), task.rows.end());
    task.rows.clear();
    record.combines++;
}

PredFunction collectFunctionDescriptor() {
    return PredFunction("&collect", {}, collectFunction, bindNothing, collectInit, nullptr, countFinalize,
                        collectCombine);
}

// A transformer keeping the rows whose column 0 is even, with twice that value added as the
// last column; the kept input columns are referenced through a selection, not copied.
void evenFunction(ClientContext&, FunctionData*, FunctionOperatorData*, DataChunk* input, DataChunk* output) {
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(output->columnCount(), input->columnCount() + 1);
    SelectionVector sel(STANDARD_VECTOR_SIZE);
    uint64 kept = 0;
    for (uint64 row = 0; row < input->count; row++) {
        if (input->getValue(0, row).getValueUnsafe<int64>() % 2 == 0) {
            sel.setIndex(kept++, row);
        }
    }
    if (kept == 0) {
        return;
    }
    output->slice(*input, sel, kept);
    Vector& doubled = output->columns.back();
    doubled.initialize();
    auto* values = reinterpret_cast<int64*>(doubled.getData());
    for (uint64 row = 0; row < kept; row++) {
        values[row] = 2 * output->getValue(0, row).getValueUnsafe<int64>();
    }
    output->count = kept;
}

PredFunction evenFunctionDescriptor() {
    return PredFunction("&even", {}, evenFunction, bindNothing, countInit);
}

class PhysicalPredFunctionTest : public ::testing::Test {
protected:
    // Source or operator over the function's columns 0 .. n - 1.
    std::unique_ptr<PhysicalPredFunction> atomOf(PredFunction& function, const std::vector<LogicalType>& types,
                                                 std::unique_ptr<FunctionData> bindData, uint64 selectedCount) {
        std::vector<uint64> projected;
        std::vector<uint64> selected(selectedCount);
        for (uint64 i = 0; i < selectedCount; i++) {
            selected[i] = i;
        }
        auto atom = std::make_unique<PhysicalPredFunction>(*context, types, projected, selected, &function, bindData);
        EXPECT_EQ(bindData, nullptr);
        return atom;
    }

    std::unique_ptr<PhysicalPredFunction> counterSource(PredFunction& function, const std::vector<LogicalType>& types,
                                                        Record& record, uint64 total, uint64 tasks) {
        return atomOf(function, types, std::make_unique<CounterData>(record, total, tasks), types.size());
    }

    std::unique_ptr<PhysicalPredFunction> sinkOf(PredFunction& function, const std::vector<LogicalType>& types,
                                                 std::vector<uint64> projected, Record& record) {
        std::unique_ptr<FunctionData> bindData = std::make_unique<RecordingData>(record);
        return std::make_unique<PhysicalPredFunction>(*context, types, projected, &function, bindData);
    }

    std::unique_ptr<ClientContext> context = engine_test::makeContext();
};

// Source calls each fill new buffers: chunks kept from earlier calls keep their rows, the three
// columns arrive in order, and the first empty fill finishes the task.
TEST_F(PhysicalPredFunctionTest, SourceChunksStayIntactAcrossCalls) {
    PredFunction function = counterFunctionDescriptor();
    Record record;
    const std::vector<LogicalType> types{BIGINT, BIGINT, BIGINT};
    auto source = counterSource(function, types, record, 2500, 1);
    EXPECT_EQ(source->getMaxThreads(), 1U);

    ThreadContext thread(context.get());
    auto state = source->getState();
    auto global = source->getGlobalState();
    std::vector<DataChunk> kept;
    AtomResult result;
    do {
        kept.emplace_back();
        kept.back().initializeEmpty(types);
        result = source->getData(thread, kept.back(), *state, *global);
    } while (result == AtomResult::HAS_MORE);

    ASSERT_EQ(kept.size(), 4U);
    EXPECT_EQ(kept.back().count, 0U);
    uint64 next = 0;
    for (uint64 i = 0; i + 1 < kept.size(); i++) {
        for (uint64 row = 0; row < kept[i].count; row++, next++) {
            const int64 value = static_cast<int64>(next);
            ASSERT_EQ(kept[i].getValue(0, row).getValueUnsafe<int64>(), value);
            ASSERT_EQ(kept[i].getValue(1, row).getValueUnsafe<int64>(), value * 10);
            ASSERT_EQ(kept[i].getValue(2, row).getValueUnsafe<int64>(), value * 100);
        }
    }
    EXPECT_EQ(next, 2500U);
    EXPECT_EQ(record.inits, 1U);
}

// A source over several workers and tasks into a bag head: every row is stored once and
// intact, each task inits once, and the function finalizes once, also when it has no rows.
TEST_F(PhysicalPredFunctionTest, SourceFeedsABagHeadThroughTheScheduler) {
    struct Case {
        uint64 rows;
        uint64 tasks;
        uint64 threads;
    };
    const std::vector<Case> cases{{2500, 1, 1}, {2500, 4, 3}, {10000, 4, 4}, {0, 2, 2}};
    for (uint64 i = 0; i < cases.size(); i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.tasks) + " tasks");
        PredicateTables& head = engine_test::tablesOf(*context, ("p" + std::to_string(i)).c_str(), 1);
        PredFunction function = counterFunctionDescriptor();
        Record record;
        std::unique_ptr<PhysicalAtom> source = counterSource(function, {BIGINT}, record, c.rows, c.tasks);
        std::vector<uint64> columns{0};
        std::unique_ptr<PhysicalAtom> sink =
            std::make_unique<PhysicalChunkOutput>(*context, std::vector<LogicalType>{BIGINT}, columns, &head);
        std::vector<std::unique_ptr<PhysicalAtom>> operators;
        auto rule = std::make_shared<PhysicalRule>(source, sink, operators, 1);
        {
            Scheduler scheduler(context.get());
            TaskExecutor workers(scheduler.getQueue(), c.threads);
            workers.startThreads();
            scheduler.scheduleRules({rule});
            workers.stopThreadsAndJoin();
        }
        std::vector<int64> values;
        for (const std::string& text : engine_test::storedRows(head)) {
            values.push_back(std::stoll(text));
        }
        std::sort(values.begin(), values.end());
        std::vector<int64> expected(c.rows);
        for (uint64 row = 0; row < c.rows; row++) {
            expected[row] = static_cast<int64>(row);
        }
        EXPECT_EQ(values, expected);
        EXPECT_EQ(record.inits, c.tasks);
        EXPECT_EQ(record.finalizes, 1U);
    }
}

// No task runs for a source reporting 0 tasks; its function still finalizes once.
TEST_F(PhysicalPredFunctionTest, SourceWithoutTasksStillFinalizes) {
    PredFunction function = counterFunctionDescriptor();
    Record record;
    PipelineResult result = runPipeline(counterSource(function, {BIGINT}, record, 100, 0), {}, {BIGINT});
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(record.inits, 0U);
    EXPECT_EQ(record.finalizes, 1U);
}

// The sink gets each non-empty chunk cut down to its columns, never an empty one, and its
// combine once per task before the single finalize.
TEST_F(PhysicalPredFunctionTest, SinkConsumesProjectedNonEmptyChunks) {
    PredFunction function = collectFunctionDescriptor();
    Record record;
    const std::vector<LogicalType> types{BIGINT, STRING, BIGINT};
    auto sink = sinkOf(function, types, {2, 0}, record);
    EXPECT_EQ(sink->toString(), "PHYSICAL_PRED_FUNCTION (&collect; 2, 0, ; ; " + BIGINT.toString() + ", " +
                                    BIGINT.toString() + ", )");

    std::vector<Row> rows;
    for (int64 i = 0; i < 7; i++) {
        rows.push_back({Value(i), Value("s" + std::to_string(i)), Value(i * 3)});
    }
    runRule(std::make_unique<RowsSource>(types, rows, std::vector<uint64>{3, 0, 4}), {}, std::move(sink));

    EXPECT_EQ(record.emptyChunks, 0U);
    EXPECT_EQ(record.inits, 1U);
    EXPECT_EQ(record.combines, 1U);
    EXPECT_EQ(record.finalizes, 1U);
    EXPECT_EQ(record.rowsAtFinalize, 7U);
    std::vector<std::string> expected;
    for (int64 i = 0; i < 7; i++) {
        expected.push_back(std::to_string(i * 3) + "|" + std::to_string(i));
    }
    EXPECT_EQ(record.rows, expected);
}

// The operator passes on exactly what the function made of each input chunk, an empty
// result included; a function without finalize only reports to the profiler.
TEST_F(PhysicalPredFunctionTest, OperatorPassesOnTheFunctionsChunk) {
    PredFunction function = evenFunctionDescriptor();
    Record record;
    const std::vector<LogicalType> types{BIGINT, BIGINT};
    std::vector<std::unique_ptr<PhysicalAtom>> operators;
    operators.push_back(atomOf(function, types, std::make_unique<RecordingData>(record), 0));

    std::vector<Row> rows;
    for (int64 i : {1, 3, 5, 2, 4, 7, 8}) {
        rows.push_back({Value(i)});
    }
    // The first chunk holds only odd numbers.
    PipelineResult result = runPipeline(std::make_unique<RowsSource>(std::vector<LogicalType>{BIGINT}, rows,
                                                                     std::vector<uint64>{3, 4}),
                                        std::move(operators), types);
    EXPECT_EQ(result.chunkSizes, (std::vector<uint64>{0, 3}));
    EXPECT_EQ(result.rows, (std::vector<std::string>{"2|4", "4|8", "8|16"}));
    EXPECT_EQ(record.inits, 1U);
    EXPECT_EQ(record.finalizes, 0U);
}

// A role the function lacks callbacks for is refused with its name and the missing callback,
// by the planner's check and by the operator itself, never by a crash.
TEST_F(PhysicalPredFunctionTest, RolesWithoutTheirCallbacksAreRefused) {
    const PredFunction counter = counterFunctionDescriptor();
    const PredFunction collect = collectFunctionDescriptor();
    PredFunction even = evenFunctionDescriptor();
    PredFunction finalizeOnly = collectFunctionDescriptor();
    finalizeOnly.combine = nullptr;
    PredFunction unbound = evenFunctionDescriptor();
    unbound.bind = nullptr;
    struct Case {
        const PredFunction* function;
        TableFunctionRole role;
        std::string message; // empty: accepted
    };
    const std::string refusedSource = "function '&even' cannot be used as the source of a rule: it has no ";
    const std::vector<Case> cases{
        {&counter, TableFunctionRole::SOURCE, ""},
        {&counter, TableFunctionRole::TRANSFORMER, ""},
        {&counter, TableFunctionRole::SINK,
         "function '&counter' cannot be used as the head of a rule: it has no combine callback."},
        {&collect, TableFunctionRole::SINK, ""},
        {&collect, TableFunctionRole::SOURCE,
         "function '&collect' cannot be used as the source of a rule: it has no maxThreads callback."},
        {&even, TableFunctionRole::TRANSFORMER, ""},
        {&even, TableFunctionRole::SOURCE, refusedSource + "maxThreads callback."},
        {&finalizeOnly, TableFunctionRole::SINK,
         "function '&collect' cannot be used as the head of a rule: it has no combine callback."},
        {&unbound, TableFunctionRole::TRANSFORMER,
         "function '&even' cannot be used as an operator of a rule: it has no bind callback."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function->name + " as role " + std::to_string(static_cast<int>(c.role)));
        EXPECT_EQ(raisedMessage([&] { c.function->requireRole(c.role); }), c.message);
    }

    Record record;
    EXPECT_EQ(raisedMessage([&] { sinkOf(even, {BIGINT}, {0}, record); }),
              "function '&even' cannot be used as the head of a rule: it has no finalize callback.");
    auto misplaced = atomOf(even, {BIGINT}, std::make_unique<RecordingData>(record), 1);
    EXPECT_EQ(raisedMessage([&] { misplaced->getMaxThreads(); }), refusedSource + "maxThreads callback.");
}

TEST(FunctionDataTest, BaseCopyIsRefusedAndEqualityHolds) {
    FunctionData data;
    FunctionData other;
    EXPECT_EQ(raisedMessage([&] { data.copy(); }), pred_function_messages::UNIMPLEMENTED_COPY);
    EXPECT_TRUE(data.equals(other));
}

TEST(FunctionTest, EqualityComparesNameArgumentsAndReturnType) {
    const Function base("&f", {BIGINT, STRING});
    EXPECT_EQ(base.returnType, LogicalType(LogicalTypeId::UNKNOWN));
    struct Case {
        Function other;
        bool equal;
    };
    const std::vector<Case> cases{
        {Function("&f", {BIGINT, STRING}, LogicalType(LogicalTypeId::UNKNOWN)), true},
        {Function("&g", {BIGINT, STRING}), false},
        {Function("&f", {BIGINT}), false},
        {Function("&f", {STRING, BIGINT}), false},
        {Function("&f", {BIGINT, STRING}, BIGINT), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other.name);
        EXPECT_EQ(base == c.other, c.equal);
        EXPECT_EQ(base != c.other, !c.equal);
    }
}

} // namespace
