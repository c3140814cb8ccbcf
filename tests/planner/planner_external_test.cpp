#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "execution/functions/pred_function.hpp"
#include "execution/functions/function_generator.hpp"
#include "planner/filters/constant_filter.hpp"
#include "planner/physical/physical_optimizer.hpp"
#include "planner_engine_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

using Rows = std::vector<std::string>;

// The filters the last bind received, as "position op constant".
std::vector<std::string> boundFilters;

struct NumbersTask : FunctionOperatorData {
    bool done = false;
};

std::unique_ptr<FunctionData> bindNumbers(ClientContext&, std::vector<Value>&, std::vector<LogicalType>&,
                                          std::unordered_map<std::string, Value>&,
                                          std::unordered_map<std::string, uint64>&, std::vector<LogicalType>& types,
                                          std::vector<std::string>& names, TableFilterSet& filters) {
    boundFilters.clear();
    for (const auto& [position, filter] : filters.filters) {
        boundFilters.push_back(std::to_string(position) + " " + filter->toString("c"));
    }
    std::sort(boundFilters.begin(), boundFilters.end());
    types.assign(names.size(), LogicalType(LogicalTypeId::BIGINT));
    return std::make_unique<FunctionData>();
}

// One task producing the rows 1, 2, 3 in every output column.
void produceNumbers(ClientContext&, FunctionData*, FunctionOperatorData* task, DataChunk*, DataChunk* output) {
    auto& state = static_cast<NumbersTask&>(*task);
    if (state.done) {
        return;
    }
    state.done = true;
    for (uint64 row = 0; row < 3; row++) {
        for (uint64 column = 0; column < output->columnCount(); column++) {
            output->setValue(column, row, Value(int64(row + 1)));
        }
    }
    output->count = 3;
}

std::unique_ptr<FunctionOperatorData> initNumbers(ClientContext&, FunctionData*) {
    return std::make_unique<NumbersTask>();
}

uint64 oneTask(ClientContext&, FunctionData*) { return 1; }

// "&numbers": a source only; it has no finalize or combine to consume rows as a head.
class NumbersGenerator : public FunctionGenerator {
public:
    std::string getName() override { return "&numbers"; }
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& arguments) override {
        return std::make_shared<PredFunction>("&numbers", arguments, produceNumbers, bindNumbers, initNumbers,
                                              oneTask);
    }
};

void registerNumbers(PlannerEngine& engine) {
    std::unique_ptr<FunctionGenerator> generator = std::make_unique<NumbersGenerator>();
    engine.context.functions().registerFunctionGen(generator);
}

// A source function feeds the pipeline; the constant comparisons on its outputs reach its bind.
TEST(PlannerExternalTest, SourceFunctionReceivesConstantFilters) {
    PlannerEngine engine;
    registerNumbers(engine);
    auto rules = engine.parse("h(A, B) :- &numbers(;;A, B), A > 1, 3 > B.");
    ASSERT_EQ(rules.size(), 1u);
    engine.runEach(rules);
    EXPECT_EQ(engine.rows("h", 2), (Rows{"2,2"}));
    EXPECT_EQ(boundFilters, (std::vector<std::string>{"0 c > 1", "1 c < 3"}));
}

// A function in a role it has no callbacks for is refused while the rule is planned.
TEST(PlannerExternalTest, FunctionWithoutSinkCallbacksIsRefusedAsHead) {
    PlannerEngine engine;
    registerNumbers(engine);
    auto rules = engine.parse("r(1). &numbers(;;X) :- r(X).");
    ASSERT_EQ(rules.size(), 1u);
    std::string message;
    try {
        engine.plan(rules);
    } catch (const std::exception& error) {
        message = error.what();
    }
    EXPECT_NE(message.find("&numbers"), std::string::npos) << message;
}

struct FilterCase {
    const char* body;
    std::vector<std::string> filters;
};

// Constant comparisons of the outputs A (position 0) and B (position 1), directly or through
// constants carried by variables that are no outputs.
TEST(PlannerExternalTest, ConstantFiltersFollowTheComparisons) {
    const std::vector<FilterCase> cases = {
        {"A > 5", {"0 c > 5"}},
        {"5 < A", {"0 c > 5"}},
        {"X = 3, A == X", {"0 c == 3"}},
        {"X = 3, Y == X, A < Y", {"0 c < 3"}},
        {"X = 3, A = X", {"0 c == 3"}},
        {"A != 4", {"0 c != 4"}},
        {"B <= 2", {"1 c <= 2"}},
    };
    for (const auto& c : cases) {
        PlannerEngine engine;
        auto rules = engine.parse(std::string("h(A, B) :- r(A, B), ") + c.body + ".");
        ASSERT_EQ(rules.size(), 1u) << c.body;
        PhysicalOptimizer optimizer(engine.context, false);
        TableFilterSet filters = optimizer.extractConstantFilters(rules[0].getBody(), {"A", "B"});
        std::vector<std::string> texts;
        for (const auto& [position, filter] : filters.filters) {
            texts.push_back(std::to_string(position) + " " + filter->toString("c"));
        }
        EXPECT_EQ(texts, c.filters) << c.body;
    }
    PlannerEngine engine;
    auto rules = engine.parse("h(A) :- r(A), A > 5.");
    PhysicalOptimizer optimizer(engine.context, false);
    EXPECT_TRUE(optimizer.extractConstantFilters(rules[0].getBody(), {"*"}).filters.empty());
}

} // namespace
