#include <gtest/gtest.h>

#include "parser/atom.hpp"
#include "planner/rewriters/binop_rewriter.hpp"
#include "rewriter_chain.hpp"

using namespace orvane;
using namespace orvane::testing;

TEST(BinopRewriterTest, DropsRepeatedAndImpliedComparisons) {
    struct Case {
        std::string program;
        std::string rewritten;
    };
    const std::vector<Case> cases = {
        {"h(X) :- p(X), X < 3, X < 3.", "h(X) :- p(X),X < 3."},
        // The mirrored form states the same comparison.
        {"h(X) :- p(X), X < 3, 3 > X.", "h(X) :- p(X),3 > X."},
        {"h(X) :- p(X), X < 3, X <= 3.", "h(X) :- p(X),X < 3,X <= 3."},
        {"h(X) :- p(X), X < 3 OR X < 3.", "h(X) :- p(X),X < 3."},
        {"h(X) :- p(X), X < 3 OR X > 9 OR 3 > X.", "h(X) :- p(X),X > 9 OR 3 > X."},
        {"h(X) :- p(X), X < 3, X < 3 OR X > 9.", "h(X) :- p(X),X < 3."},
        {"h(X) :- p(X), X > 9 OR X < 3, X < 3.", "h(X) :- p(X),X < 3."},
        {"h(X) :- p(X), X <= 3, X < 3 OR X > 9.", "h(X) :- p(X),X <= 3,X < 3 OR X > 9."},
        // Of three equal comparisons only the last stays.
        {"h(X, Y) :- p(X, Y), X = Y, Y = X, X == Y.", "h(X,Y) :- p(X,Y),X == Y."},
        {"h(X) :- p(X), q(X), p(X).", "h(X) :- p(X),q(X),p(X)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewriteRule(c.program, ChainStep::BINOP), c.rewritten) << c.program;
    }
}

TEST(BinopRewriterTest, RemoveBuiltinsKeepsTheOtherComparisonsInOrder) {
    TestEngine engine;
    auto rules = parseRules(engine, "h(X) :- p(X), X < 1 OR X > 2 OR X == 3.");
    Atom& orList = rules[0].getBody()[1];
    removeBuiltins(orList, {});
    EXPECT_EQ(orList.toString(), "X < 1 OR X > 2 OR X == 3");
    removeBuiltins(orList, {1});
    EXPECT_EQ(orList.toString(), "X < 1 OR X == 3");
    removeBuiltins(orList, {0});
    EXPECT_EQ(orList.toString(), "X == 3");
    EXPECT_FALSE(orList.isOrBuiltin());
}
