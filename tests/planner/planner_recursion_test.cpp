#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/exception.hpp"
#include "planner/physical/optimizer_messages.hpp"
#include "planner_engine_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

using Rows = std::vector<std::string>;
using Edges = std::set<std::pair<int, int>>;

std::string edgeFacts(const Edges& edges) {
    std::string facts;
    for (const auto& [from, to] : edges) {
        facts += "e(" + std::to_string(from) + ", " + std::to_string(to) + "). ";
    }
    return facts;
}

// The reference: repeated composition until nothing is added.
Rows closure(const Edges& edges) {
    Edges reach = edges;
    for (bool grew = true; grew;) {
        grew = false;
        Edges next = reach;
        for (const auto& [a, b] : reach) {
            for (const auto& [c, d] : reach) {
                if (b == c) {
                    grew = next.insert({a, d}).second || grew;
                }
            }
        }
        reach = std::move(next);
    }
    Rows rows;
    for (const auto& [from, to] : reach) {
        rows.push_back(std::to_string(from) + "," + std::to_string(to));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Splits the rules deriving the component's predicates into its exit rules (no body atom
// over the component) and its recursive ones; the other rules stay in `rules`.
std::pair<std::vector<Rule>, std::vector<Rule>> splitComponent(std::vector<Rule>& rules,
                                                              const std::set<std::string>& component) {
    std::vector<Rule> exitRules;
    std::vector<Rule> recursiveRules;
    std::vector<Rule> others;
    for (Rule& rule : rules) {
        if (component.count(rule.getHead()[0].getPredicate()->getName()) == 0) {
            others.push_back(std::move(rule));
            continue;
        }
        bool recursive = false;
        for (const Atom& atom : rule.getBody()) {
            recursive = recursive ||
                        (atom.getPredicate() != nullptr && component.count(atom.getPredicate()->getName()) != 0);
        }
        (recursive ? recursiveRules : exitRules).push_back(std::move(rule));
    }
    rules = std::move(others);
    return {std::move(exitRules), std::move(recursiveRules)};
}

// Linear and non-linear transitive closure over random graphs against the reference.
TEST(PlannerRecursionTest, TransitiveClosureMatchesReference) {
    const std::vector<std::string> programs = {
        "tc(X, Y) :- e(X, Y). tc(X, Z) :- e(X, Y), tc(Y, Z).",
        "tc(X, Y) :- e(X, Y). tc(X, Z) :- tc(X, Y), e(Y, Z).",
        "tc(X, Y) :- e(X, Y). tc(X, Z) :- tc(X, Y), tc(Y, Z).",
    };
    const uint64 seed = 20261217;
    std::mt19937 random(seed);
    for (int graph = 0; graph < 4; graph++) {
        Edges edges;
        const int nodes = 5 + graph * 6;
        std::uniform_int_distribution<int> node(-3, nodes);
        for (int i = 0; i < nodes * 2; i++) {
            edges.insert({node(random), node(random)});
        }
        for (const auto& program : programs) {
            PlannerEngine engine;
            auto rules = engine.parse(edgeFacts(edges) + program);
            auto [exitRules, recursiveRules] = splitComponent(rules, {"tc"});
            engine.runRecursive(exitRules, recursiveRules);
            EXPECT_EQ(engine.rows("tc", 2), closure(edges)) << program << " seed " << seed << " graph " << graph;
        }
    }
}

// Each rule over two iterated atoms is planned once per atom whose delta it reads; the full
// tables are joined through tables built before the rules run.
TEST(PlannerRecursionTest, NonLinearRuleGetsOneVariantPerRecursiveAtom) {
    PlannerEngine engine;
    auto rules = engine.parse("e(1, 2). e(2, 3). tc(X, Y) :- e(X, Y). tc(X, Z) :- tc(X, Y), tc(Y, Z).");
    auto [exitRules, recursiveRules] = splitComponent(rules, {"tc"});
    PredicateTables& tc = engine.tables("tc", 2);
    tc.getPredicate()->setDistinct();
    tc.setRecursive(true);
    engine.scheduler.scheduleRules(engine.plan(exitRules));
    std::vector<Rule> batch;
    batch.push_back(recursiveRules[0].clone());
    auto physical = engine.plan(batch, true);
    EXPECT_EQ(planShape(physical), (Rows{"CHUNK_SCAN RL_HASH_JOIN @0", "CHUNK_SCAN RL_HASH_JOIN CHUNK_OUTPUT @1",
                                         "CHUNK_SCAN RL_HASH_JOIN @0", "CHUNK_SCAN RL_HASH_JOIN CHUNK_OUTPUT @1"}));
    EXPECT_NE(physical[1]->toString().find("tc DELTA"), std::string::npos) << physical[1]->toString();
    EXPECT_NE(physical[3]->toString().find("tc DELTA"), std::string::npos) << physical[3]->toString();
    EXPECT_EQ(physical[0]->toString().find("DELTA"), std::string::npos) << physical[0]->toString();
    engine.scheduler.scheduleRules(physical);
    tc.mergeDelta();
    EXPECT_EQ(tc.getDeltaCount(), 1u);
    EXPECT_EQ(engine.rows("tc", 2), (Rows{"1,2", "1,3", "2,3"}));
    tc.releaseDeltas();
    tc.setRecursive(false);
}

// A recursive atom without a shared variable is read in full by a cross product.
TEST(PlannerRecursionTest, CrossProductOfRecursiveAtoms) {
    PlannerEngine engine;
    auto rules = engine.parse("s(1, 2). s(3, 4). p(X, Y) :- s(X, Y). p(X, Y) :- p(X, _), p(_, Y).");
    auto [exitRules, recursiveRules] = splitComponent(rules, {"p"});
    engine.runRecursive(exitRules, recursiveRules);
    EXPECT_EQ(engine.rows("p", 2), (Rows{"1,2", "1,4", "3,2", "3,4"}));
}

// Two predicates that derive each other: every fact is found, whichever delta brings it.
TEST(PlannerRecursionTest, MutualRecursionDerivesEveryFact) {
    PlannerEngine engine;
    auto rules = engine.parse("e(1, 2). e(2, 3). e(3, 4). e(4, 5). start(1). "
                              "odd(X) :- start(X). "
                              "even(Y) :- odd(X), e(X, Y). odd(Y) :- even(X), e(X, Y). "
                              "both(X, Y) :- odd(X), even(Y), e(X, Y).");
    auto [exitRules, recursiveRules] = splitComponent(rules, {"odd", "even"});
    engine.runRecursive(exitRules, recursiveRules);
    EXPECT_EQ(engine.rows("odd", 1), (Rows{"1", "3", "5"}));
    EXPECT_EQ(engine.rows("even", 1), (Rows{"2", "4"}));
    engine.runEach(rules);
    EXPECT_EQ(engine.rows("both", 2), (Rows{"1,2", "3,4"}));
}

} // namespace
