#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/predicate.hpp"
#include "planner/rewriters/aggregates_rewriter.hpp"
#include "planner/rewriters/rewriter_messages.hpp"
#include "planner_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

struct RewriteCase {
    std::string program;
    // The rules after the rewrite, input rules last.
    std::vector<std::string> rewritten;
};

TEST(AggregatesRewriterTest, InputPredicatesAndRules) {
    const std::vector<RewriteCase> cases = {
        {"h(G, S) :- q(G), S = #sum{X : p(G, X)}.",
         {"h(G,S) :- q(G),S == #sum{X:#AGG0_DISTINCT_#sum_GROUPS_0_PAYLOADS_1(G,X)}.",
          "#AGG0_DISTINCT_#sum_GROUPS_0_PAYLOADS_1(G,X) :- p(G,X)."}},
        // Equal bodies share one input predicate, in the same rule or another one, whatever
        // the order of their atoms.
        {"h(G, S) :- q(G), S = #sum{X : p(G, X), r(X)}. k(G, M) :- q(G), M = #max{X : r(X), p(G, X)}.",
         {"h(G,S) :- q(G),S == #sum{X:#AGG0_DISTINCT_#sum_#max_GROUPS_0_PAYLOADS_1_1(G,X)}.",
          "k(G,M) :- q(G),M == #max{X:#AGG0_DISTINCT_#sum_#max_GROUPS_0_PAYLOADS_1_1(G,X)}.",
          "#AGG0_DISTINCT_#sum_#max_GROUPS_0_PAYLOADS_1_1(G,X) :- p(G,X),r(X)."}},
        {"h(S) :- S = #sum{X : p(G, X)}.",
         {"h(S) :- S == #sum{X:#AGG0_DISTINCT_#sum_PAYLOADS_0(X)}.", "#AGG0_DISTINCT_#sum_PAYLOADS_0(X) :- p(G,X)."}},
        // #ID keeps every derivation: no set semantics and no column of its own. A second
        // aggregated term is a column that makes rows distinct.
        {"h(S) :- S = #sum{X, #ID : p(X)}. k(S) :- S = #sum{X, Y : p2(X, Y)}.",
         {"h(S) :- S == #sum{X,#ID:#AGG0_#sum_PAYLOADS_0(X)}.",
          "k(S) :- S == #sum{X,Y:#AGG1_DISTINCT_#sum_PAYLOADS_0(X,Y)}.", "#AGG0_#sum_PAYLOADS_0(X) :- p(X).",
          "#AGG1_DISTINCT_#sum_PAYLOADS_0(X,Y) :- p2(X,Y)."}},
        // The same body with and without #ID: two predicates.
        {"h(S) :- S = #sum{X, #ID : p(X)}. k(S) :- S = #sum{X : p(X)}.",
         {"h(S) :- S == #sum{X,#ID:#AGG0_#sum_PAYLOADS_0(X)}.", "k(S) :- S == #sum{X:#AGG1_DISTINCT_#sum_PAYLOADS_0(X)}.",
          "#AGG0_#sum_PAYLOADS_0(X) :- p(X).", "#AGG1_DISTINCT_#sum_PAYLOADS_0(X) :- p(X)."}},
        {"h(G, S) :- S = #sum{X ; G : p(G, X)}.",
         {"h(G,S) :- S == #sum{X;G:#AGG0_DISTINCT_#sum_GROUPS_0_PAYLOADS_1(G,X)}.",
          "#AGG0_DISTINCT_#sum_GROUPS_0_PAYLOADS_1(G,X) :- p(G,X)."}},
        {"h(G, S, N) :- q(G), (S, N) = #[sum, count]{X, X : p(G, X)}.",
         {"h(G,S,N) :- q(G),S,N = #[sum,count]{X,X:#AGG0_DISTINCT_#sum_#count_GROUPS_0_PAYLOADS_1_1(G,X)}.",
          "#AGG0_DISTINCT_#sum_#count_GROUPS_0_PAYLOADS_1_1(G,X) :- p(G,X)."}},
        {"h(X) :- p(X, Y).", {"h(X) :- p(X,Y)."}},
    };
    for (const auto& c : cases) {
        TestEngine engine;
        std::vector<Rule> rules = parseRules(engine, c.program);
        AggregatesRewriter rewriter(engine);
        rewriter.rewrite(rules);
        EXPECT_EQ(ruleTexts(rules), c.rewritten) << c.program;
        for (const Rule& rule : rules) {
            Predicate* head = rule.getHead()[0].getPredicate();
            if (std::string(head->getName()).rfind(Predicate::INTERNAL_PREDICATE_AGG_PREFIX, 0) == 0) {
                EXPECT_TRUE(head->isInternal()) << head->getName();
            }
        }
    }
}

TEST(AggregatesRewriterTest, ListsOneEntryPerAggregate) {
    TestEngine engine;
    std::vector<Rule> rules =
        parseRules(engine, "h(X) :- p(X). k(S, M) :- S = #sum{X : p(X)}, M = #max{X : p(X)}. j(C) :- C = #count{X : p(X)}.");
    AggregatesRewriter rewriter(engine);
    rewriter.findAggregates(rules);
    EXPECT_EQ(rewriter.getAggregateRules(), (std::vector<uint64>{1, 1, 2}));
}

// The refusal comes before any rule changes.
TEST(AggregatesRewriterTest, ExplicitGroupsBesideSharedVariablesAreRefused) {
    TestEngine engine;
    const std::string program = "h(S) :- q(Z), S = #sum{X : p(X)}. k(G, S) :- q(Z), S = #sum{X ; G : r(G, X, Z)}.";
    std::vector<Rule> rules = parseRules(engine, program);
    const std::vector<std::string> before = ruleTexts(rules);
    AggregatesRewriter rewriter(engine);
    const std::string message = raisedMessage([&] { rewriter.rewrite(rules); });
    EXPECT_NE(message.find(planner_messages::EXPLICIT_GROUPS_WITH_SHARED_VARIABLES), std::string::npos) << message;
    EXPECT_EQ(ruleTexts(rules), before);
}

} // namespace
