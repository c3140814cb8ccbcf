#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "planner_engine_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

using Rows = std::vector<std::string>;

struct RunCase {
    const char* program;
    const char* head;
    uint32 arity;
    Rows rows;
};

// Each program's rules run one batch each, in order; the head's rows are compared.
TEST(PlannerRunTest, RulesDeriveTheirRows) {
    const char* facts = "p(1, 2). p(2, 3). p(3, 1). q(2, 5). q(3, 7). r(1). r(4). u(5, 7). ";
    const std::vector<RunCase> cases = {
        {"h(X, Z) :- p(X, Y), q(Y, Z).", "h", 2, {"1,5", "2,7"}},
        {"h(X) :- r(X), not p(X, 2).", "h", 1, {"4"}},
        {"h(X, Y) :- p(X, Y), X < Y.", "h", 2, {"1,2", "2,3"}},
        {"h(X, Y) :- r(X), r(Y), X != Y.", "h", 2, {"1,4", "4,1"}},
        {"h(X, D) :- p(X, Y), D = X - Y.", "h", 2, {"1,-1", "2,-1", "3,2"}},
        {"h(X, Y) :- u(X, Y), X - Y < 0.", "h", 2, {"5,7"}},
        {"h(X, S) :- p(X, Y), S = X * 10 + Y.", "h", 2, {"1,12", "2,23", "3,31"}},
        {"h(X, Y) :- p(X, Y), X + Y > 4.", "h", 2, {"2,3"}},
        // The comparison waits for W, which is computed after p's join.
        {"h(Z, V) :- r(Z), p(X, V), W = X * 2, V == W.", "h", 2, {"1,2", "4,2"}},
        {"h(X) :- r(X), q(_, _).", "h", 1, {"1", "4"}},
        {"h(X) :- r(X), e(_).", "h", 1, {}},
        {"t. h(X) :- r(X), not t.", "h", 1, {}},
        {"h(X) :- r(X), not e(X).", "h", 1, {"1", "4"}},
        {"h(X) :- X = 5.", "h", 1, {"5"}},
    };
    for (const auto& c : cases) {
        PlannerEngine engine;
        engine.tables("e", 1).setTypes({LogicalType(LogicalTypeId::INTEGER)});
        auto rules = engine.parse(std::string(facts) + c.program);
        engine.runEach(rules);
        EXPECT_EQ(engine.rows(c.head, c.arity), c.rows) << c.program;
    }
}

// Join keys of different integer types meet on the stored type, negative values included.
TEST(PlannerRunTest, JoinKeysOfDifferentTypesMatch) {
    PlannerEngine engine;
    auto rules = engine.parse("a(-1). a(2). a(300). b(-1, 1). b(300, 2). b(10000000000, 3). "
                              "h(X, Y) :- a(X), b(X, Y). g(X) :- b(X, _), not a(X).");
    engine.runEach(rules);
    EXPECT_EQ(engine.rows("h", 2), (Rows{"-1,1", "300,2"}));
    EXPECT_EQ(engine.rows("g", 1), (Rows{"10000000000"}));
}

// Head typing widens a column two rules of one batch disagree on; each rule's rows are
// converted to the widened type before they are stored.
TEST(PlannerRunTest, RowsTakeTheWidenedHeadTypes) {
    for (bool distinct : {false, true}) {
        PlannerEngine engine;
        if (distinct) {
            engine.tables("h", 2).getPredicate()->setDistinct();
        }
        auto rules = engine.parse("a(1, 300). b(2, -5). h(X, Y) :- a(X, Y). h(X, Y) :- b(X, Y).");
        engine.scheduler.scheduleRules(engine.plan(rules));
        EXPECT_EQ(engine.tables("h", 2).getTypes()[1].id(), LogicalTypeId::INTEGER);
        EXPECT_EQ(engine.rows("h", 2), (Rows{"1,300", "2,-5"})) << "distinct " << distinct;
    }
}

// Random tables of differently typed integers against a direct evaluation of the rules:
// a join, a negation and a comparison, with bag semantics.
TEST(PlannerRunTest, RandomJoinsMatchDirectEvaluation) {
    const uint64 seed = 4242;
    std::mt19937 random(seed);
    for (int round = 0; round < 6; round++) {
        // p holds small values, q values up to 40000 and r negative ones, so their column
        // types differ and the join keys are converted.
        std::uniform_int_distribution<int> small(-5, 5);
        std::uniform_int_distribution<int> wide(-3, 3);
        std::vector<std::pair<int, int>> p, q;
        std::set<int> r;
        std::string facts;
        for (int i = 0; i < 12; i++) {
            p.push_back({small(random), small(random)});
            facts += "p(" + std::to_string(p.back().first) + ", " + std::to_string(p.back().second) + "). ";
            q.push_back({small(random), wide(random) * 10000});
            facts += "q(" + std::to_string(q.back().first) + ", " + std::to_string(q.back().second) + "). ";
            r.insert(-small(random));
        }
        q.push_back({100000, 7});
        facts += "q(100000, 7). ";
        r.insert(-100000);
        for (int value : r) {
            facts += "r(" + std::to_string(value) + "). ";
        }
        PlannerEngine engine;
        auto rules = engine.parse(facts + "h(X, Z) :- p(X, Y), q(Y, Z), not r(X), X <= Y.");
        engine.runEach(rules);
        Rows expected;
        for (const auto& [x, y] : p) {
            for (const auto& [y2, z] : q) {
                if (y == y2 && r.count(x) == 0 && x <= y) {
                    expected.push_back(std::to_string(x) + "," + std::to_string(z));
                }
            }
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(engine.rows("h", 2), expected) << "seed " << seed << " round " << round;
    }
}

} // namespace
