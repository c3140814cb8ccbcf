#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.hpp"
#include "planner_engine_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

constexpr const char* FACTS = "p(1, 2). p(2, 3). q(2, 5). q(3, 7). r(1). s(9). ";

// The text of every atom of every physical rule, in order.
std::vector<std::string> planTexts(const PhysicalRules& rules) {
    std::vector<std::string> texts;
    for (const auto& rule : rules) {
        for (PhysicalAtom* atom : rule->getPhysicalAtoms()) {
            texts.push_back(atom->toString());
        }
    }
    return texts;
}

bool hasText(const PhysicalRules& rules, const std::string& part) {
    for (const std::string& text : planTexts(rules)) {
        if (text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

struct ShapeCase {
    const char* program;
    std::vector<std::string> shape;
    // A part of an atom's text the plan must hold; empty for none.
    std::string text;
};

// An order comparison right behind an atom joins it when both sides have one type; the stored
// variable may stand on either side. Other comparisons, and keys of two types, stay filters.
TEST(PlannerInequalityTopNTest, OrderComparisonsChooseTheSortMergeJoin) {
    const std::string build = "CHUNK_SCAN PIECE_WISE_SORT_MERGE_JOIN @0";
    const std::vector<ShapeCase> cases = {
        {"h(X, Y) :- r(X), s(Y), X < Y.", {build, "CHUNK_SCAN PIECE_WISE_SORT_MERGE_JOIN CHUNK_OUTPUT @1"},
         "buildKey=0 < probeKey=0"},
        {"h(X, Y) :- r(X), s(Y), Y < X.", {build, "CHUNK_SCAN PIECE_WISE_SORT_MERGE_JOIN CHUNK_OUTPUT @1"},
         "buildKey=0 > probeKey=0"},
        {"h(X, Y) :- r(X), p(Y, Z), Z >= X.", {build, "CHUNK_SCAN PIECE_WISE_SORT_MERGE_JOIN CHUNK_OUTPUT @1"},
         "buildKey=1 <= probeKey=0"},
        {"h(X, Y) :- r(X), s(Y), X != Y.", {"CHUNK_SCAN CROSS_PRODUCT_JOIN EXPRESSION CHUNK_OUTPUT @0"}, ""},
        {"h(X, Y) :- r(X), e(Y), X < Y.", {"CHUNK_SCAN CROSS_PRODUCT_JOIN EXPRESSION CHUNK_OUTPUT @0"}, ""},
    };
    for (const auto& c : cases) {
        PlannerEngine engine;
        engine.tables("e", 1).setTypes({LogicalType(LogicalTypeId::BIGINT)});
        auto rules = engine.parse(std::string(FACTS) + "e(4). " + c.program);
        ASSERT_EQ(rules.size(), 1u) << c.program;
        auto physical = engine.plan(rules);
        EXPECT_EQ(planShape(physical), c.shape) << c.program;
        if (!c.text.empty()) {
            EXPECT_TRUE(hasText(physical, c.text)) << c.program;
        }
    }
}

// Of two eligible comparisons the one whose index already exists wins, without a new build
// rule; the other stays a filter.
TEST(PlannerInequalityTopNTest, AnExistingIndexWinsAndIsReused) {
    PlannerEngine engine;
    auto rules = engine.parse(std::string(FACTS) + "g(X, Y) :- r(X), q(Y, W), X < W.\n" +
                              "h(X, Y) :- r(X), q(Y, W), X < Y, X < W.");
    ASSERT_EQ(rules.size(), 2u);
    std::vector<Rule> first;
    first.push_back(rules[0].clone());
    engine.scheduler.scheduleRules(engine.plan(first));
    EXPECT_EQ(engine.rows("g", 2), (std::vector<std::string>{"1,2", "1,3"}));

    std::vector<Rule> second;
    second.push_back(rules[1].clone());
    auto physical = engine.plan(second);
    EXPECT_EQ(planShape(physical),
              (std::vector<std::string>{"CHUNK_SCAN PIECE_WISE_SORT_MERGE_JOIN EXPRESSION CHUNK_OUTPUT @1"}));
    EXPECT_TRUE(hasText(physical, "buildKey=1 < probeKey=0"));
    engine.scheduler.scheduleRules(physical);
    EXPECT_EQ(engine.rows("h", 2), (std::vector<std::string>{"1,2", "1,3"}));
}

TEST(PlannerInequalityTopNTest, LimitGetsTheTopNSink) {
    PlannerEngine engine;
    auto rules = engine.parse(std::string(FACTS) + "#limit 1\n#order_by Y desc\nh(X, Y) :- p(X, Y).");
    ASSERT_EQ(rules.size(), 1u);
    auto physical = engine.plan(rules);
    EXPECT_EQ(planShape(physical), (std::vector<std::string>{"CHUNK_SCAN TOPN_HEAP_OUTPUT @0"}));
    engine.scheduler.scheduleRules(physical);
    EXPECT_EQ(engine.rows("h", 2), (std::vector<std::string>{"2,3"}));
}

} // namespace
