#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.hpp"
#include "planner_engine_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

struct ShapeCase {
    const char* program;
    std::vector<std::string> shape;
};

// The facts of every case; each program adds one rule.
constexpr const char* FACTS = "p(1, 2). p(2, 3). q(2, 5). q(3, 7). r(1). s(9). ";

TEST(PlannerPlanTest, OperatorsFollowTheBody) {
    const std::vector<ShapeCase> cases = {
        {"h(X) :- r(X).", {"CHUNK_SCAN CHUNK_OUTPUT @0"}},
        {"h(X, Z) :- p(X, Y), q(Y, Z).",
         {"CHUNK_SCAN RL_HASH_JOIN @0", "CHUNK_SCAN RL_HASH_JOIN CHUNK_OUTPUT @1"}},
        {"h(X, Y) :- r(X), s(Y), X != Y.", {"CHUNK_SCAN CROSS_PRODUCT_JOIN EXPRESSION CHUNK_OUTPUT @0"}},
        {"h(X, Y) :- p(X, Y), not q(X, Y).",
         {"CHUNK_SCAN RL_HASH_JOIN @0", "CHUNK_SCAN RL_HASH_JOIN CHUNK_OUTPUT @1"}},
        {"t. h(X) :- r(X), not t.", {"CHUNK_SCAN RL_HASH_JOIN CHUNK_OUTPUT @0"}},
        {"h(X) :- r(X), not e(X).", {"CHUNK_SCAN CHUNK_OUTPUT @0"}},
        {"h(X) :- e(X).", {}},
        {"h(X) :- r(X), e(_).", {}},
        {"h(X, Y) :- p(X, Z), Y = Z * 2.", {"CHUNK_SCAN EXPRESSION EXPRESSION CHUNK_OUTPUT @0"}},
    };
    for (const auto& c : cases) {
        PlannerEngine engine;
        engine.tables("e", 1).setTypes({LogicalType(LogicalTypeId::INTEGER)});
        auto rules = engine.parse(std::string(FACTS) + c.program);
        ASSERT_EQ(rules.size(), 1u) << c.program;
        auto physical = engine.plan(rules);
        EXPECT_EQ(planShape(physical), c.shape) << c.program << " rewritten " << rules[0].toString();
    }
}

// A join table filled by one batch serves the next batch without a build rule; within one
// batch a second rule joining the same way waits for the first rule's build.
TEST(PlannerPlanTest, JoinTablesAreBuiltOncePerBatch) {
    PlannerEngine engine;
    auto rules = engine.parse(std::string(FACTS) + "h(X, Z) :- p(X, Y), q(Y, Z). g(X, Z) :- p(X, Y), q(Y, Z).");
    ASSERT_EQ(rules.size(), 2u);
    std::vector<Rule> first;
    first.push_back(rules[0].clone());
    first.push_back(rules[1].clone());
    auto physical = engine.plan(first);
    EXPECT_EQ(planShape(physical), (std::vector<std::string>{"CHUNK_SCAN RL_HASH_JOIN @0",
                                                             "CHUNK_SCAN RL_HASH_JOIN CHUNK_OUTPUT @1",
                                                             "CHUNK_SCAN RL_HASH_JOIN CHUNK_OUTPUT @1"}));
    engine.scheduler.scheduleRules(physical);
    EXPECT_EQ(engine.rows("h", 2), (std::vector<std::string>{"1,5", "2,7"}));
    EXPECT_EQ(engine.rows("g", 2), (std::vector<std::string>{"1,5", "2,7"}));

    std::vector<Rule> second;
    second.push_back(rules[0].clone());
    EXPECT_EQ(planShape(engine.plan(second)), (std::vector<std::string>{"CHUNK_SCAN RL_HASH_JOIN CHUNK_OUTPUT @0"}));
}

TEST(PlannerPlanTest, EmptyBatchPlansNothing) {
    PlannerEngine engine;
    std::vector<Rule> none;
    EXPECT_TRUE(engine.plan(none).empty());
}

struct TypingCase {
    const char* program;
    std::vector<LogicalTypeId> headTypes;
};

// The head takes the types of an untyped table; a disagreement widens only the columns that
// disagree, to their common type; a skipped rule types nothing.
TEST(PlannerPlanTest, HeadTypesWidenOnlyDisagreeingColumns) {
    using T = LogicalTypeId;
    const std::vector<TypingCase> cases = {
        {"a(1, 2). h(X, Y) :- a(X, Y).", {T::UTINYINT, T::UTINYINT}},
        {"a(1, 300). b(1, -5). h(X, Y) :- a(X, Y). h(X, Y) :- b(X, Y).", {T::UTINYINT, T::INTEGER}},
        {"a(1, 2). h(X, Y) :- a(X, Y), e(Y).", {T::UNKNOWN, T::UNKNOWN}},
        {"a(1, 2). h(X, Y) :- a(X, Y). h(X, Y) :- e2(X, Y).", {T::UTINYINT, T::UTINYINT}},
    };
    for (const auto& c : cases) {
        PlannerEngine engine;
        engine.tables("e", 1).setTypes({LogicalType(T::INTEGER)});
        engine.tables("e2", 2).setTypes({LogicalType(T::DATE), LogicalType(T::BOOLEAN)});
        auto rules = engine.parse(c.program);
        engine.plan(rules);
        std::vector<LogicalTypeId> types;
        for (const auto& type : engine.tables("h", 2).getTypes()) {
            types.push_back(type.id());
        }
        EXPECT_EQ(types, c.headTypes) << c.program;
        EXPECT_EQ(engine.tables("e2", 2).getTypes()[0].id(), T::DATE) << c.program;
    }
}

} // namespace
