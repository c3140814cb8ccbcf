// Plans under the test switch that makes equality joins bucketed hash joins and the other
// joins with a comparison nested loops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "execution/hash_tables/join_hash_table.hpp"
#include "planner/physical/physical_optimizer.hpp"
#include "planner_engine_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

using Rows = std::vector<std::string>;

class PlannerBucketedJoinsTest : public ::testing::Test {
protected:
    PlannerBucketedJoinsTest() { PhysicalOptimizer::setBucketedJoinsForTesting(true); }
    ~PlannerBucketedJoinsTest() override { PhysicalOptimizer::setBucketedJoinsForTesting(false); }

    PlannerEngine engine;
};

// The two build rules run at priorities 0 and 1, the probing rule at 2; a later batch finds
// the table ready and adds no build rule.
TEST_F(PlannerBucketedJoinsTest, EqualityJoinGetsTheTwoBuildRulesOnce) {
    std::vector<Rule> rules = engine.parse("p(1, 2). p(2, 3). q(2, 20). q(3, 30).\nr(X, Z) :- p(X, Y), q(Y, Z).\n");
    std::vector<Rule> again;
    again.push_back(rules[0].clone());
    const PhysicalRules first = engine.plan(rules);
    EXPECT_EQ(planShape(first), (std::vector<std::string>{"CHUNK_SCAN HASH_JOIN @0", "HASH_JOIN NOPE @1",
                                                          "CHUNK_SCAN HASH_JOIN CHUNK_OUTPUT @2"}));
    engine.scheduler.scheduleRules(first);
    EXPECT_EQ(engine.rows("r", 2), (Rows{"1,20", "2,30"}));
    EXPECT_EQ(planShape(engine.plan(again)), (std::vector<std::string>{"CHUNK_SCAN HASH_JOIN CHUNK_OUTPUT @0"}));
}

// A comparison behind the atom joins as a condition: a further one of the hash join, the
// first one of a nested loop. "Not equal" joins too.
TEST_F(PlannerBucketedJoinsTest, ComparisonsBecomeJoinConditions) {
    std::vector<Rule> rules = engine.parse(
        "p(1, 5). p(2, 1). q(1, 3). q(2, 4).\n"
        "lt(X, Z) :- p(X, Y), q(X, Z), Z < Y.\n"
        "ne(X, W) :- p(X, Y), q(W, Z), Y != Z.\n");
    engine.runEach(rules);
    EXPECT_EQ(engine.rows("lt", 2), (Rows{"1,3"}));
    EXPECT_EQ(engine.rows("ne", 2), (Rows{"1,1", "1,2", "2,1", "2,2"}));
    std::vector<Rule> shaped = engine.parse("s(X, W) :- p(X, Y), q(W, Z), Y < Z.\n");
    EXPECT_EQ(planShape(engine.plan(shaped)), (std::vector<std::string>{"CHUNK_SCAN NESTED_LOOP CHUNK_OUTPUT @0"}));
}

// A table is never refilled: rows added since it was built give a new table before the next
// probe, and a table for the keys in another order is another table.
TEST_F(PlannerBucketedJoinsTest, StaleTablesAreRebuiltAndKeyOrdersKeptApart) {
    std::vector<Rule> first = engine.parse("p(1). p(2). q(1). q(3).\nr(X) :- p(X), q(X).\n");
    engine.runEach(first);
    EXPECT_EQ(engine.rows("r", 1), (Rows{"1"}));
    std::vector<Rule> second = engine.parse("q(2).\nt(X) :- p(X), q(X).\n");
    engine.runEach(second);
    EXPECT_EQ(engine.rows("t", 1), (Rows{"1", "2"}));

    PredicateTables& wide = engine.tables("w", 2);
    const std::shared_ptr<JoinHashTable> forward = wide.getJoinHashTable({0, 1}, {});
    EXPECT_NE(wide.getJoinHashTable({1, 0}, {}), forward);
    EXPECT_EQ(wide.getJoinHashTable({0, 1}, {}), forward);
}

// Every iteration joins the full, grown table of the recursive predicate.
TEST_F(PlannerBucketedJoinsTest, RecursiveJoinsSeeEveryIterationsRows) {
    std::vector<Rule> rules = engine.parse(
        "e(1, 2). e(2, 3). e(3, 4). e(4, 5).\n"
        "t(X, Y) :- e(X, Y).\n"
        "t(X, Z) :- t(X, Y), t(Y, Z).\n");
    std::vector<Rule> exitRules;
    exitRules.push_back(std::move(rules[0]));
    std::vector<Rule> recursiveRules;
    recursiveRules.push_back(std::move(rules[1]));
    engine.runRecursive(exitRules, recursiveRules);
    EXPECT_EQ(engine.rows("t", 2),
              (Rows{"1,2", "1,3", "1,4", "1,5", "2,3", "2,4", "2,5", "3,4", "3,5", "4,5"}));
}

} // namespace
