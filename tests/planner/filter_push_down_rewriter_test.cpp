#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <unordered_set>

#include "core/exception.hpp"
#include "parser/atom.hpp"
#include "parser/predicate.hpp"
#include "planner/rewriters/rewriter_messages.hpp"
#include "rewriter_chain.hpp"

using namespace orvane;
using namespace orvane::testing;

TEST(FilterPushDownRewriterTest, OrdersTheBodyForEvaluation) {
    struct Case {
        std::string program;
        std::string rewritten;
    };
    const std::vector<Case> cases = {
        {"h(X, Y) :- p(X), Y = X + 1.", "h(X,Y) :- p(X),#ARITH0 = 1,Y = X+#ARITH0."},
        {"h(X) :- p(X, Y), q(Y, Z), X < Z.", "h(X) :- p(X,Y),q(Y,Z),X < Z."},
        {"h(X) :- p(X), q(Y), X = Y.", "h(X) :- p(X),Y = X,q(Y)."},
        {"h(X) :- p(X, Y), X = Y.", "h(X) :- p(X,Y),X == Y."},
        {"h(X) :- p(X, 3).", "h(X) :- p(X,#ARITH0),#ARITH1 = 3,#ARITH0 == #ARITH1."},
        {"h(X) :- q(Y), p(X), X = 3.", "h(X) :- q(_),#ARITH0 = 3,X = #ARITH0,p(X)."},
        {"h(X) :- X = 5.", "h(X) :- #FASO(#FASO),X = 5."},
        // The variable of a constant assignment is its first term.
        {"h(X) :- 5 = X.", "h(X) :- #FASO(#FASO),X = 5."},
        {"h(X, S) :- p(X), S = #sum{V : r(X, V)}.", "h(X,S) :- p(X),#ARITH0 = #sum{V:r(X,V)},S = #ARITH0."},
        {"h(X, S) :- q(Y), S = #sum{V : r(X, V)}, p(X, Y).",
         "h(X,S) :- q(Y),p(X,Y),#ARITH0 = #sum{V:r(X,V)},S = #ARITH0."},
        {"h(G, S) :- S = #sum{V; G : r(G, V)}.", "h(G,S) :- #ARITH0 = #sum{V;G:r(G,V)},S = #ARITH0."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewriteRule(c.program, ChainStep::PUSH_DOWN), c.rewritten) << c.program;
    }
}

// Only an assignment gives the difference of unsigned values a signed type, so a filter
// compares a subtraction through a variable assigned right before it.
TEST(FilterPushDownRewriterTest, FiltersCompareSubtractionsThroughAssignments) {
    struct Case {
        std::string program;
        std::string rewritten;
    };
    const std::vector<Case> cases = {
        {"h(X) :- p(X, Y, Z), X - Y < Z.", "h(X) :- p(X,Y,Z),#ARITH0 = X-Y,#ARITH0 < Z."},
        {"h(X) :- p(X, Y), X - Y > 3 OR X < 1.",
         "h(X) :- p(X,Y),#ARITH0 = 3,#ARITH1 = 1,#ARITH2 = X-Y,#ARITH2 > #ARITH0 OR X < #ARITH1."},
        {"h(X) :- p(X, Y, D), D = X - Y.", "h(X) :- p(X,Y,D),#ARITH0 = X-Y,D == #ARITH0."},
        {"h(X) :- p(X, Y, Z), X - 1 < Z - Y.",
         "h(X) :- p(X,Y,Z),#ARITH0 = 1,#ARITH1 = X-#ARITH0,#ARITH2 = Z-Y,#ARITH1 < #ARITH2."},
        // Assignments receive the subtraction themselves.
        {"h(D) :- p(X, Y), D = X - Y.", "h(D) :- p(X,Y),D = X-Y."},
        {"h(X - 1) :- p(X).", "h(#ARITH0) :- p(X),#ARITH1 = 1,#ARITH0 = X-#ARITH1."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewriteRule(c.program, ChainStep::PUSH_DOWN), c.rewritten) << c.program;
    }
}

// The difference is computed after the atom the filter follows, so the filter must not look
// like a join condition of that atom (two plain variables).
TEST(FilterPushDownRewriterTest, FilterOverAssignedDifferenceIsNoJoinCondition) {
    TestEngine engine;
    auto rules = parseRules(engine, "h(X) :- q(X), p(Y, Z), X - Y > Z.");
    for (auto& rewriter : makeChain(engine, ChainStep::PUSH_DOWN)) {
        rewriter->rewrite(rules[0]);
    }
    ASSERT_EQ(rules[0].toString(), "h(X) :- q(X),p(Y,Z),#ARITH0 = X-Y,#ARITH0 > Z.");
    const Term& difference = rules[0].getBody()[3].getTerms()[0];
    EXPECT_EQ(difference.getType(), TermType::ARITH);
    EXPECT_EQ(difference.getOperands().size(), 1u);
}

// A negated atom binds nothing: it waits for the atoms that bind its variables, and nothing
// that a join could absorb follows it.
TEST(FilterPushDownRewriterTest, NegatedAtomsFollowTheirVariables) {
    struct Case {
        std::string program;
        std::string rewritten;
    };
    const std::vector<Case> cases = {
        {"h(X) :- not q(X), p(X).", "h(X) :- p(X),not q(X)."},
        {"h(X, Y) :- p(X), not q(X, Y), r(Y).", "h(X,Y) :- p(X),r(Y),not q(X,Y)."},
        {"h(X, Y) :- p(X, Y), not q(X), X < Y.", "h(X,Y) :- p(X,Y),X < Y,not q(X)."},
        {"h(X, Y) :- p(X), not q(X), r(X, Y), X < Y.", "h(X,Y) :- p(X),not q(X),r(X,Y),X < Y."},
        // The constant and the repeat inside the negation are bound before it.
        {"h(X) :- p(X), not q(X, 3).", "h(X) :- p(X),#ARITH1 = 3,#ARITH0 = #ARITH1,not q(X,#ARITH0)."},
        {"h(X) :- p(X), not q(X, X).", "h(X) :- p(X),#ARITH0 = X,not q(X,#ARITH0)."},
        {"h(X) :- X = 1, not q(X).", "h(X) :- #FASO(#FASO),#ARITH0 = 1,X = #ARITH0,not q(X)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewriteRule(c.program, ChainStep::PUSH_DOWN), c.rewritten) << c.program;
    }
}

// A rule whose atoms never bind every variable of a comparison is refused rather than losing
// the comparison (the parser's safety check keeps such rules out).
TEST(FilterPushDownRewriterTest, ComparisonThatCanNeverBeEvaluatedIsRefused) {
    TestEngine engine;
    auto rules = parseRules(engine, "h(X) :- p(Y), q(X), Y = X + 1.");
    rules[0].getBody().erase(rules[0].getBody().begin() + 1);
    auto chain = makeChain(engine, ChainStep::PUSH_DOWN);
    EXPECT_EQ(raisedMessage([&] {
                  for (auto& rewriter : chain) {
                      rewriter->rewrite(rules[0]);
                  }
              }),
              std::string(planner_messages::UNPLACEABLE_ATOM) + "Y == X+#ARITH0.");
    EXPECT_EQ(rules[0].toString(), "h(X) :- p(Y),#ARITH0 = 1,Y == X+#ARITH0.");
}

namespace {

std::unordered_set<std::string> variablesOf(const Atom& atom) {
    std::unordered_set<std::string> names;
    atom.getVariables(names);
    return names;
}

bool allBound(const std::unordered_set<std::string>& names, const std::unordered_set<std::string>& bound) {
    for (const auto& name : names) {
        if (bound.count(name) == 0) {
            return false;
        }
    }
    return true;
}

// Whether the body can run in its order: every atom reads only bound variables, every
// assignment binds exactly its one new variable, named by its first term, and only
// assignments compute subtractions.
std::string evaluationOrderFault(const Rule& rule) {
    std::unordered_set<std::string> bound;
    for (const auto& atom : rule.getBody()) {
        const auto names = variablesOf(atom);
        if (atom.getType() == AtomType::BUILTIN && atom.getBinop() == Binop::ASSIGN) {
            const Term& target = atom.getTerms()[0];
            if (target.getType() != TermType::VARIABLE) {
                return "assignment to a non-variable: " + atom.toString();
            }
            const std::string name = target.toString();
            if (bound.count(name) != 0) {
                return "assignment to a bound variable: " + atom.toString();
            }
            std::unordered_set<std::string> read;
            atom.getTerms()[1].getVariables(read);
            if (!allBound(read, bound)) {
                return "assignment reads unbound variables: " + atom.toString();
            }
            bound.insert(name);
        } else if (atom.getType() == AtomType::BUILTIN || atom.isNegative()) {
            if (!allBound(names, bound)) {
                return "test of unbound variables: " + atom.toString();
            }
            for (const auto& term : atom.getTerms()) {
                const auto& operators = term.getOperators();
                if (std::find(operators.begin(), operators.end(), Operator::SUBTRACTION) != operators.end()) {
                    return "filter computes a subtraction: " + atom.toString();
                }
            }
        } else {
            bound.insert(names.begin(), names.end());
        }
    }
    return "";
}

std::multiset<std::string> classicalAtoms(const Rule& rule) {
    std::multiset<std::string> atoms;
    for (const auto& atom : rule.getBody()) {
        if (atom.getType() == AtomType::CLASSICAL && std::string(atom.getPredicate()->getName()) != "#FASO") {
            atoms.insert(std::string(atom.isNegative() ? "not " : "") + atom.getPredicate()->getLabel());
        }
    }
    return atoms;
}

} // namespace

// Random safe rules over a few predicates, comparisons, computations and negations: after the
// chain, every body runs in its order and keeps its classical atoms.
TEST(FilterPushDownRewriterTest, RandomSafeRulesComeOutInEvaluationOrder) {
    const uint32 seed = 20240611;
    std::mt19937 random(seed);
    const std::vector<std::string> variables = {"A", "B", "C", "D"};
    auto pick = [&](const std::vector<std::string>& items) { return items[random() % items.size()]; };
    auto operand = [&]() { return random() % 3 == 0 ? std::to_string(random() % 5) : pick(variables); };
    auto literal = [&]() -> std::string {
        switch (random() % 7) {
        case 6: return operand() + " - " + operand() + pick({" < ", " = "}) + operand();
        case 0: return "p(" + operand() + ", " + operand() + ")";
        case 1: return "q(" + operand() + ")";
        case 2: return "not q(" + operand() + ")";
        case 3: return operand() + pick({" < ", " != ", " = "}) + operand();
        case 4: return pick(variables) + " = " + operand() + pick({" + ", " - ", " * "}) + operand();
        default: return "r(" + operand() + ", " + operand() + ", " + operand() + ")";
        }
    };
    int checked = 0;
    for (int round = 0; round < 1500; round++) {
        std::string body = literal();
        for (uint32 extra = random() % 4; extra > 0; extra--) {
            body += ", " + literal();
        }
        const std::string program = "h(" + pick(variables) + ") :- " + body + ".";
        TestEngine engine;
        ParserContext context{engine, engine};
        ParserInputDirector director(context);
        if (director.parse(program) != 0 || director.getBuilder()->isFoundASafetyError()) {
            continue;
        }
        auto rules = std::move(director.getBuilder()->getProgram());
        ASSERT_EQ(rules.size(), 1u) << program;
        const auto before = classicalAtoms(rules[0]);
        for (auto& rewriter : makeChain(engine, ChainStep::PUSH_DOWN)) {
            rewriter->rewrite(rules[0]);
        }
        const std::string text = rules[0].toString();
        EXPECT_EQ(evaluationOrderFault(rules[0]), "") << "seed " << seed << ": " << program << " -> " << text;
        // Atoms without named variables may go; none is added but the one-row source.
        for (const auto& atom : classicalAtoms(rules[0])) {
            EXPECT_NE(before.count(atom), 0u) << "seed " << seed << ": " << program << " -> " << text;
        }
        checked++;
    }
    EXPECT_GT(checked, 250) << "seed " << seed;
}
