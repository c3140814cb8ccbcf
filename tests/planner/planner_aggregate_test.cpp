#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/facade/orvane_db.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "planner/rewriters/aggregates_rewriter.hpp"
#include "planner_engine_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

using Rows = std::vector<std::string>;

bool fillsAggregateInput(const Rule& rule) {
    const std::string name = rule.getHead()[0].getPredicate()->getName();
    return name.rfind(Predicate::INTERNAL_PREDICATE_AGG_PREFIX, 0) == 0;
}

// Rewrites the aggregates, then runs the rules that fill their input predicates before the
// others, as the ordering into strata would.
void runWithAggregates(PlannerEngine& engine, std::vector<Rule>& rules) {
    AggregatesRewriter rewriter(engine.parser);
    rewriter.rewrite(rules);
    std::vector<Rule> inputs;
    std::vector<Rule> readers;
    for (Rule& rule : rules) {
        (fillsAggregateInput(rule) ? inputs : readers).push_back(std::move(rule));
    }
    engine.runEach(inputs);
    engine.runEach(readers);
}

struct TypedCase {
    const char* name;
    LogicalType type;
    // Facts of v(group, value), cast to the type once loaded.
    const char* facts;
    Rows rows;
};

// The result type follows the aggregated column: a decimal sum keeps its scale, minimum and
// maximum keep dates and decimals as they are. Rows show the stored numbers: hundredths for
// DECIMAL(18, 2), days since 1970-01-01 for dates.
TEST(PlannerAggregateTest, ResultsKeepTheColumnType) {
    const std::vector<TypedCase> cases = {
        {"decimal", LogicalType::createDecimal(18, 2), "v(a, 1). v(a, 2). v(b, 7).",
         {"a,300,100,200", "b,700,700,700"}},
        {"date", LogicalType::createDate(), "v(a, \"2020-01-05\"). v(a, \"2019-12-31\"). v(b, \"2021-03-01\").",
         {"a,18261,18266", "b,18687,18687"}},
    };
    for (const auto& c : cases) {
        PlannerEngine engine;
        auto facts = engine.parse(c.facts);
        PredicateTables& values = engine.tables("v", 2);
        values.initializeChunks();
        values.setTypes({values.getTypes()[0], c.type});
        const bool decimal = c.type.id() == LogicalTypeId::DECIMAL;
        auto rules = engine.parse(decimal ? "g(G) :- v(G, _).\n"
                                            "h(G, S, L, H) :- g(G), S = #sum{X : v(G, X)}, L = #min{X : v(G, X)}, "
                                            "H = #max{X : v(G, X)}."
                                          : "g(G) :- v(G, _).\n"
                                            "h(G, L, H) :- g(G), L = #min{X : v(G, X)}, H = #max{X : v(G, X)}.");
        engine.tables("g", 1).getPredicate()->setDistinct();
        std::vector<Rule> first;
        first.push_back(std::move(rules[0]));
        engine.runEach(first);
        std::vector<Rule> rest;
        rest.push_back(std::move(rules[1]));
        runWithAggregates(engine, rest);
        EXPECT_EQ(engine.rows("h", decimal ? 4 : 3), c.rows) << c.name;
        for (const LogicalType& type : engine.tables("h", decimal ? 4 : 3).getTypes()) {
            if (type.id() != LogicalTypeId::STRING) {
                EXPECT_EQ(type, c.type) << c.name << " " << type.toString();
            }
        }
    }
}

// The plan of an aggregate: the rule that fills the input predicate ends in the aggregate
// table; the reading rule looks groups up in it, or scans it when it is the first atom.
TEST(PlannerAggregateTest, PlansFillAndReadTheAggregateTable) {
    PlannerEngine engine;
    auto rules = engine.parse("p(a, 1). p(b, 2). q(a).\n"
                              "h(G, S) :- q(G), S = #sum{X : p(G, X)}.\n"
                              "k(G, S) :- S = #sum{X ; G : p(G, X)}.");
    AggregatesRewriter rewriter(engine.parser);
    rewriter.rewrite(rules);
    ASSERT_EQ(rules.size(), 3u);
    // Before its input is filled, an aggregate has no group: the reading rules are skipped.
    {
        std::vector<Rule> readers;
        readers.push_back(rules[0].clone());
        EXPECT_TRUE(engine.plan(readers).empty());
    }
    std::vector<Rule> input;
    input.push_back(std::move(rules[2]));
    PhysicalRules fill = engine.plan(input);
    EXPECT_EQ(planShape(fill), (std::vector<std::string>{"CHUNK_SCAN PARTITIONED_AGGREGATE @0"}));
    engine.scheduler.scheduleRules(fill);
    std::vector<Rule> readers;
    readers.push_back(std::move(rules[0]));
    readers.push_back(std::move(rules[1]));
    PhysicalRules read = engine.plan(readers);
    const std::vector<std::string> shapes = planShape(read);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].rfind("CHUNK_SCAN PARTITIONED_AGGREGATE ", 0), 0u) << shapes[0];
    EXPECT_EQ(shapes[1].rfind("PARTITIONED_AGGREGATE ", 0), 0u) << shapes[1];
    engine.scheduler.scheduleRules(read);
    EXPECT_EQ(engine.rows("h", 2), (Rows{"a,1"}));
    EXPECT_EQ(engine.rows("k", 2), (Rows{"a,1", "b,2"}));
}

// A later evaluation over the same engine must not read the groups an earlier one left
// behind, even when its own aggregate input is empty and its input rule never runs.
TEST(PlannerAggregateTest, LaterEvaluationsStartWithoutOldGroups) {
    OrvaneDB db(std::make_unique<Schema>("aggregates"));
    db.context().options().threads = 2;
    db.runFromInputString("p(1). p(2). c(C) :- C = #count{X : p(X)}.");
    db.runFromInputString("r(X) :- p(X), X > 5. d(C) :- C = #count{X : r(X)}.");
    auto count = [&db](const char* name) {
        PredicateTables& table = *db.getSchema()->getPredicateTable(db.getSchema()->createPredicate(&db.context(), name, 1));
        table.initializeChunks();
        return table.getCount();
    };
    EXPECT_EQ(count("c"), 1u);
    EXPECT_EQ(count("d"), 0u);
}

struct DistinctStepCase {
    const char* name;
    // Whether every predicate has set semantics.
    bool sets;
    const char* program;
    // Whether the aggregate's input keeps its distinct step.
    bool distinctStep;
    // The rows of s, of one column or two.
    Rows rows;
};

// The rows of a head of one column or more, sorted.
Rows storedRows(OrvaneDB& db, const char* name, uint32 arity) {
    return orvane::testing::sortedRowTexts(
        *db.getSchema()->getPredicateTable(db.getSchema()->createPredicate(&db.context(), name, arity)));
}

// The distinct step of an aggregate input is left out only where distinct body rows are
// distinct elements: one atom over a set, each column its own variable, all in the element
// tuple or the group. Everywhere else it stays, and drops the rows it must.
TEST(PlannerAggregateTest, DistinctStepIsLeftOutOnlyWhereItDropsNothing) {
    const char* facts = "p(1, 1, 5). p(2, 1, 5). p(3, 2, 7). p(4, 4, 6). p(1, 1, 5). q(1). q(3).\n";
    const std::vector<DistinctStepCase> cases = {
        {"one atom over a set", true, "s(G, S) :- S = #sum{X, I ; G : p(I, G, X)}.", false, {"1,10", "2,7", "4,6"}},
        {"inferred group", true, "g(G) :- p(_, G, _). s(G, S) :- g(G), S = #sum{X, I : p(I, G, X)}.", false,
         {"1,10", "2,7", "4,6"}},
        {"a bag with a repeated row", false, "s(G, S) :- S = #sum{X, I ; G : p(I, G, X)}.", true,
         {"1,10", "2,7", "4,6"}},
        {"a column outside the tuple", true, "s(G, S) :- S = #sum{X ; G : p(I, G, X)}.", true,
         {"1,5", "2,7", "4,6"}},
        {"an anonymous column", true, "s(S) :- S = #sum{X, G : p(_, G, X)}.", true, {"18"}},
        {"a repeated variable", true, "s(I, S) :- S = #sum{X ; I : p(I, I, X)}.", true, {"1,5", "4,6"}},
        {"a constant", true, "s(S) :- S = #sum{X, I : p(I, 1, X)}.", true, {"10"}},
        {"two atoms", true, "s(G, S) :- S = #sum{X, I ; G : p(I, G, X), q(I)}.", true, {"1,5", "2,7"}},
        {"#count over a column outside the tuple", true, "s(G, N) :- N = #count{I ; G : p(I, G, X)}.", true,
         {"1,2", "2,1", "4,1"}},
    };
    for (const DistinctStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint64 threads : {1, 15}) {
            OrvaneDB db(std::make_unique<Schema>("aggregates"));
            db.context().options().threads = threads;
            db.context().options().distinct = c.sets;
            db.runFromInputString(std::string(facts) + c.program);
            const uint32 arity = c.rows[0].find(',') == std::string::npos ? 1 : 2;
            EXPECT_EQ(storedRows(db, "s", arity), c.rows) << threads << " threads";
            uint64 inputs = 0;
            for (Predicate* predicate : db.getSchema()->getPredicates()) {
                const std::string name = predicate->getName();
                if (name.rfind(Predicate::INTERNAL_PREDICATE_AGG_PREFIX, 0) != 0) {
                    continue;
                }
                PartitionedAggHT* table = db.getSchema()->getPredicateTable(predicate)->getPartitionedAggHashTable();
                ASSERT_NE(table, nullptr) << name;
                EXPECT_EQ(table->isDistinct(), c.distinctStep) << name;
                inputs++;
            }
            EXPECT_EQ(inputs, 1u);
        }
    }
}

} // namespace
