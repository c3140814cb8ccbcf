#include <gtest/gtest.h>

#include "planner/rewriters/rewriter_messages.hpp"
#include "rewriter_chain.hpp"

using namespace orvane;
using namespace orvane::testing;

// "&read_csv" is a source, "&write_csv" a sink, "&gen_id" neither.
TEST(ExtAtomRewriterTest, PipelineNeverStartsAtAFunctionWithoutRowsOfItsOwn) {
    struct Case {
        std::string program;
        std::string rewritten;
    };
    const std::vector<Case> cases = {
        {"&write_csv('o';;X) :- p(X).", "&write_csv(o;;X) :- p(X)."},
        {"h(X) :- &read_csv('f';;X), p(X).", "h(X) :- &read_csv(f;;X),p(X)."},
        {"h(X, I) :- &gen_id(;;I), X < 3, p(X).", "h(X,I) :- p(X),X < 3,&gen_id(;;I)."},
        // The negated atom cannot lead the pipeline; the first positive one moves up.
        {"h(X, I) :- &gen_id(;;I), not q(X), p(X).", "h(X,I) :- p(X),not q(X),&gen_id(;;I)."},
        // Builtins move behind the other atoms later, so the function would lead.
        {"h(I, Y) :- Y = 1, &gen_id(;;I), p(Y).", "h(I,Y) :- Y == 1,p(Y),&gen_id(;;I)."},
        {"h(I) :- &gen_id(;;I).", "h(I) :- #FASO(#FASO),&gen_id(;;I)."},
        {"h(X, I) :- p(X), &gen_id(;;I).", "h(X,I) :- p(X),&gen_id(;;I)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewriteRule(c.program, ChainStep::EXTERNAL), c.rewritten) << c.program;
    }
}

TEST(ExtAtomRewriterTest, RefusesReadersInHeadsAndBodiesWithoutClassicalAtoms) {
    struct Case {
        std::string program;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"&read_csv('o';;X) :- p(X).", std::string(planner_messages::EXTERNAL_IN_HEAD_BEFORE) + "&read_csv" +
                                           planner_messages::EXTERNAL_IN_HEAD_AFTER},
        {"&gen_id(;;X) :- p(X).", std::string(planner_messages::EXTERNAL_IN_HEAD_BEFORE) + "&gen_id" +
                                      planner_messages::EXTERNAL_IN_HEAD_AFTER},
        {"h(G, S, I) :- S = #sum{V; G : r(G, V)}, &gen_id(;;I).",
         std::string(planner_messages::EXTERNAL_WITHOUT_SOURCE_BEFORE) + "&gen_id" +
             planner_messages::EXTERNAL_WITHOUT_SOURCE_AFTER},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(raisedMessage([&] { rewriteRule(c.program, ChainStep::EXTERNAL); }), c.message) << c.program;
    }
}
