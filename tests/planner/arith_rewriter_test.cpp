#include <gtest/gtest.h>

#include "rewriter_chain.hpp"

using namespace orvane;
using namespace orvane::testing;

TEST(ArithRewriterTest, MovesComputationsConstantsAndRepeatsIntoComparisons) {
    struct Case {
        std::string program;
        std::string rewritten;
    };
    const std::vector<Case> cases = {
        {"h(X + 1, 7) :- p(X).", "h(#ARITH0,#ARITH1) :- p(X),#ARITH0 == X+#ARITH2,#ARITH1 == 7,#ARITH2 = 1."},
        {"h(X) :- p(X, 3).", "h(X) :- p(X,#ARITH0),#ARITH0 == #ARITH1,#ARITH1 = 3."},
        {"h(X) :- p(X, X, X).", "h(X) :- p(X,#ARITH0,#ARITH1),X == #ARITH0,X == #ARITH1."},
        {"h(X, X) :- p(X).", "h(X,#ARITH0) :- p(X),X == #ARITH0."},
        {"h(N) :- q(N), N < #count{X : p(X)}.", "h(N) :- q(N),#ARITH0 = #count{X:p(X)},N < #ARITH0."},
        {"h(N) :- q(N), #count{X : p(X)} < N.", "h(N) :- q(N),#ARITH0 = #count{X:p(X)},#ARITH0 < N."},
        {"h(L, U) :- q(L, U), L < #count{X : p(X)} <= U.",
         "h(L,U) :- q(L,U),#ARITH0 = #count{X:p(X)},L < #ARITH0,#ARITH0 <= U."},
        // A constant guard is taken out first; its variable is then a genuine assignment.
        {"h(X) :- q(X), 1 < #count{Y : p(Y)}.",
         "h(X) :- q(X),#ARITH1 = #count{Y:p(Y)},#ARITH0 == 1,#ARITH0 < #ARITH1."},
        {"h(Y) :- p(X), Y = (X + 1) * 2.",
         "h(Y) :- p(X),Y == #ARITH0*#ARITH1,#ARITH0 == X+#ARITH2,#ARITH1 = 2,#ARITH2 = 1."},
        {"h(X) :- p(X, Y), X < Y, q(Y).", "h(X) :- p(X,Y),q(Y),X < Y."},
        {"h(S, N) :- (S, N) = #[sum, count]{V : t(V)}.", "h(S,N) :- S,N = #[sum,count]{V:t(V)},#FASO(#FASO)."},
        {"h(X) :- X = 5.", "h(X) :- #FASO(#FASO),X == 5."},
        {"h(X) :- p(X), X = 5.", "h(X) :- p(X),X == #ARITH0,#ARITH0 = 5."},
        {"h(X) :- p(X), not q(X, 3).", "h(X) :- p(X),not q(X,#ARITH0),#ARITH0 == #ARITH1,#ARITH1 = 3."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewriteRule(c.program, ChainStep::ARITH), c.rewritten) << c.program;
    }
}

TEST(ArithRewriterTest, NumberingRunsOnAcrossTheRulesOfOneChain) {
    TestEngine engine;
    auto rules = parseRules(engine, "h(X) :- p(X, 3).\ng(X) :- p(X, 4).");
    auto chain = makeChain(engine, ChainStep::ARITH);
    for (auto& rule : rules) {
        for (auto& rewriter : chain) {
            rewriter->rewrite(rule);
        }
    }
    EXPECT_EQ(ruleTexts(rules), (std::vector<std::string>{"h(X) :- p(X,#ARITH0),#ARITH0 == #ARITH1,#ARITH1 = 3.",
                                                          "g(X) :- p(X,#ARITH2),#ARITH2 == #ARITH3,#ARITH3 = 4."}));
}
