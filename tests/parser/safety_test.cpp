#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/parser_messages.hpp"
#include "parser_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

struct Outcome {
    bool safe;
    std::string message;
    size_t rules;
};

Outcome check(const std::string& program) {
    ParseRun run;
    EXPECT_EQ(run.parse(program), 0) << program;
    return {!run.failed(), run.error(), run.builder().getProgram().size()};
}

} // namespace

TEST(SafetyTest, RulesAndConstraints) {
    struct Case {
        std::string program;
        bool safe;
    };
    const std::vector<Case> cases = {
        {"p(X) :- q(X), not r(X).", true},
        {"p(X) :- q(Y), not r(X).", false},
        {"p(X) :- q(X, _).", true},
        {"p(_) :- q(X).", false},
        {"p(X) :- q(X), not r(X, _).", false},
        {":- q(X), not r(X, Y).", false},
        {":- q(X), not r(X).", true},
        {"p(X) :- q(X), r(1..3).", false},
        {"p(1..3) :- q(X).", false},
        {"p(X+1) :- q(X).", true},
        // A variable inside an arithmetic argument is computed, so it must be bound elsewhere.
        {"q(X) :- p(X), p(Y + 1).", false},
        {"h(X) :- p(X, 1 + YX).", false},
        {"q(X) :- p(X), r(X + 1).", true},
        {"q(X) :- r(X + 1), p(X).", true},
        {"p(X) :- &read_csv('f.csv';;X).", true},
        // A comparison binds only as an assignment of a lone variable from bound terms.
        {"p(X) :- X = 1.", true},
        {"p(X) :- X == 1 + 2.", true},
        {"p(X) :- q(Y), X = Y * 2.", true},
        {"p(X) :- q(Y), Y + 1 = X.", true},
        {"p(X) :- q(Y), X > Y.", false},
        {"p(X) :- q(Y), X != Y.", false},
        {"p(X) :- X = Y.", false},
        {"p(X) :- X = Y, Y = 1.", true},
        {"p(X) :- q(Y), X + 1 = Y.", false},
        {"p(X) :- q(Y), X = Y OR X = 1.", false},
        {"p(X) :- q(X), X > 3 OR X < 1.", true},
        {"p(X) :- q(Y), X is null.", false},
        {"p(Y) :- q(Y), Y is not null.", true},
        // Aggregates bind an assigned guard and their groups, and bind their elements themselves.
        {"p(S) :- S = #sum{X : q(X)}.", true},
        {"p(S) :- #sum{X : q(X)} = S.", true},
        {"p(S) :- S < #sum{X : q(X)}.", false},
        {"p(S) :- r(S), S < #sum{X : q(X)}.", true},
        {"p(G, S) :- S = #sum{V; G : s(G, V)}.", true},
        {"p(S) :- S = #sum{V; G : s(V)}.", false},
        {"p(C) :- C = #count{Y : q(X), Y > X}.", false},
        {"p(C) :- C = #count{Y : q(Y), not r(Y)}.", true},
        {"p(C) :- C = #count{Y : q(Y), not r(Z)}.", false},
        {"p(C) :- C = #count{Y : q(X), Y = X + 1}.", true},
        {"p(C) :- C = #count{#ID : q(X)}.", true},
        {"p(C) :- C = #count{_ : q(X)}.", false},
        {"p(C) :- _ < #count{X : q(X)}.", false},
        {"p(S, N) :- (S, N) = #[sum, count]{V : t(V)}.", true},
        {"p(S, N, M) :- (S, N) = #[sum, count]{V : t(V)}.", false},
        // An aggregate neither assigns a variable it aggregates over nor binds the variables it
        // shares with the rest of the rule.
        {"r(Y) :- Y = #max{Y : a(Y)}.", false},
        {"r(Y) :- a(Y), Y = #max{Y : a(Y)}.", false},
        {"r(Y) :- A = #count{Y : a(Y)}, Y = A.", false},
        {"p(S, V) :- (S, V) = #[sum, count]{V : t(V)}.", false},
        {"r(X, C) :- b(X), C = #count{Y : a(X, Y)}.", true},
        {"r(X, C) :- C = #count{Y : a(X, Y)}, X = C.", false},
        // Facts are never checked; a ground fact with a range is stored.
        {"r(1..3).", true},
    };
    for (const auto& c : cases) {
        const Outcome outcome = check(c.program);
        EXPECT_EQ(outcome.safe, c.safe) << c.program << ": " << outcome.message;
        if (c.safe) {
            EXPECT_EQ(outcome.message, "") << c.program;
        } else {
            EXPECT_EQ(outcome.message.rfind(parser_messages::SAFETY_ERROR_PREFIX, 0), 0u) << c.program;
            EXPECT_EQ(outcome.rules, 0u) << c.program;
        }
    }
}

TEST(SafetyTest, MessageQuotesTheRule) {
    EXPECT_EQ(check("p(X) :- q(Y).").message, "--> Safety Error: p(X) :- q(Y).");
    EXPECT_EQ(check(":- q(X), not r(X, Y).").message, "--> Safety Error:  :- q(X),not r(X,Y).");
    EXPECT_EQ(check("p(X) :- q(Y), X > Y.").message, "--> Safety Error: p(X) :- q(Y),X > Y.");
    // The first unsafe rule is reported; later rules are not built.
    const Outcome outcome = check("a(X) :- b(X).\np(X) :- q(Y).\nc(X) :- d(Z).");
    EXPECT_EQ(outcome.message, "--> Safety Error: p(X) :- q(Y).");
    EXPECT_EQ(outcome.rules, 1u);
}
