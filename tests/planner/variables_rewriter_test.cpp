#include <gtest/gtest.h>

#include "core/exception.hpp"
#include "parser/atom.hpp"
#include "parser/predicate.hpp"
#include "planner/rewriters/rewriter_messages.hpp"
#include "planner/rewriters/variables_rewriter.hpp"
#include "rewriter_chain.hpp"

using namespace orvane;
using namespace orvane::testing;

// Facts in a program make their predicate hold rows; a predicate without facts is empty.
TEST(VariablesRewriterTest, AnonymousVariablesAndPruning) {
    struct Case {
        std::string program;
        std::string rewritten;
    };
    const std::vector<Case> cases = {
        {"h(X) :- p(X, Y).", "h(X) :- p(X,_)."},
        {"h(X) :- p(X, Y), q(Y).", "h(X) :- p(X,Y),q(Y)."},
        // q(_) only asks whether q holds rows: dropped where it does, kept where it does not,
        // so that the rule over an empty q derives nothing.
        {"q(1). h(X) :- p(X), q(Y).", "h(X) :- p(X)."},
        {"h(X) :- p(X), q(Y).", "h(X) :- p(X),q(_)."},
        {"h(X) :- p(X), q(Y, Z).", "h(X) :- p(X),q(_,_)."},
        // Pruning comes before the source test, so a pruned source is replaced.
        {"q(1). h(1) :- q(_).", "h(1) :- #FASO(#FASO)."},
        {"h(1) :- q(_).", "h(1) :- q(_)."},
        {"h(X) :- X = 5.", "h(X) :- X == 5,#FASO(#FASO)."},
        // A negated atom produces no rows: it is no source.
        {"h(X) :- X = 1, not q(X).", "h(X) :- X == 1,not q(X),#FASO(#FASO)."},
        // An aggregate's own variables stay named: the aggregate still keeps only the rows
        // whose shared variables it finds groups for.
        {"h(X) :- p(X), C = #count{Y : q(X, Y)}.", "h(X) :- p(X),C == #count{Y:q(X,Y)}."},
        {"h(Z) :- p(Z, X), C = #count{Y : q(X, Y)}.", "h(Z) :- p(Z,X),C == #count{Y:q(X,Y)}."},
        {"h(Z) :- p(Z, X), C = #count{Y : q(Y)}.", "h(Z) :- p(Z,_),C == #count{Y:q(Y)}."},
        {"h(G, S) :- S = #sum{V; G : r(G, V)}.", "h(G,S) :- S == #sum{V;G:r(G,V)}."},
        {"h(X) :- &read_csv('f';;X).", "h(X) :- &read_csv(f;;X)."},
        {"h(I) :- &gen_id(;;I).", "h(I) :- &gen_id(;;I),#FASO(#FASO)."},
        // External atoms stay even without named outputs: they still run.
        {"h(X) :- p(X), &gen_id(;;I).", "h(X) :- p(X),&gen_id(;;_)."},
        {"h(1) :- &read_csv('f';;A).", "h(1) :- &read_csv(f;;_)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewriteRule(c.program, ChainStep::VARIABLES), c.rewritten) << c.program;
    }
}

// The parser refuses "_" in a negated atom; a rule made otherwise is pruned the other way round.
TEST(VariablesRewriterTest, NegatedAtomWithoutNamedVariablesGoesOnlyWhenItsPredicateIsEmpty) {
    struct Case {
        std::string program;
        std::string rewritten;
    };
    const std::vector<Case> cases = {
        {"h(X) :- p(X, Y), not q(Y).", "h(X) :- p(X,_)."},
        {"q(1). h(X) :- p(X, Y), not q(Y).", "h(X) :- p(X,_),not q(_)."},
    };
    for (const auto& c : cases) {
        TestEngine engine;
        auto rules = parseRules(engine, c.program);
        rules[0].replaceVariable("Y", "_");
        VariablesRewriter(engine).verifyAndPruneAtoms(rules[0]);
        EXPECT_EQ(rules[0].toString(), c.rewritten) << c.program;
    }
}

TEST(VariablesRewriterTest, BuiltinsHoldingTheAnonymousVariableGo) {
    TestEngine engine;
    auto rules = parseRules(engine, "h(X) :- p(X, Y), X < Y.");
    rules[0].replaceVariable("Y", "_");
    VariablesRewriter(engine).verifyAndPruneAtoms(rules[0]);
    EXPECT_EQ(rules[0].toString(), "h(X) :- p(X,_).");
}

TEST(VariablesRewriterTest, AnonymousHeadVariableIsRefusedBeforeAnyChange) {
    TestEngine engine;
    auto rules = parseRules(engine, "h(X) :- X = 1.");
    rules[0].replaceVariable("X", "_");
    const std::string before = rules[0].toString();
    EXPECT_EQ(raisedMessage([&] { VariablesRewriter(engine).verifyAndPruneAtoms(rules[0]); }),
              planner_messages::ANONYMOUS_IN_HEAD);
    EXPECT_EQ(rules[0].toString(), before);
}
