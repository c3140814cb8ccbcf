#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "parser/predicate.hpp"
#include "planner/stratification/stratification_messages.hpp"
#include "planner/stratification/statement_dependency.hpp"
#include "planner_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

// One line per bucket: its exit rules, then " | " and its recursive rules.
std::vector<std::string> bucketTexts(const std::vector<RulesBucket>& buckets) {
    std::vector<std::string> texts;
    for (const auto& bucket : buckets) {
        EXPECT_TRUE(bucket.constraintRules.empty());
        std::string text;
        for (const auto& rule : bucket.exitRules) {
            text += rule.toString() + " ";
        }
        text += "|";
        for (const auto& rule : bucket.recursiveRules) {
            text += " " + rule.toString();
        }
        texts.push_back(text);
    }
    return texts;
}

// The edges of a graph as "from->to:value", sorted.
std::vector<std::string> edgeTexts(const Graph& graph) {
    std::vector<std::string> texts;
    const auto& edges = graph.getEdges();
    for (uint64 from = 0; from < edges.size(); from++) {
        for (const auto& [to, value] : edges[from]) {
            texts.push_back(graph.getValue(from) + "->" + graph.getValue(to) + ":" + std::to_string(value));
        }
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

// Facts make e and f extensional; every other predicate is derived by rules.
TEST(StatementDependencyTest, OrdersComponentsIntoBuckets) {
    struct Case {
        std::string name;
        std::string program;
        std::vector<std::string> positiveEdges;
        std::vector<std::string> signedEdges;
        std::vector<std::string> buckets;
    };
    const std::vector<Case> cases = {
        {"no rules", "e(1).", {}, {}, {"|"}},
        {"chain",
         "e(1). p(X) :- e(X). q(X) :- p(X).",
         {"p::1->q::1:1"},
         {"p::1->q::1:1"},
         {"p(X) :- e(X). |", "q(X) :- p(X). |"}},
        {"linear recursion",
         "e(1,2). t(X,Y) :- e(X,Y). t(X,Y) :- t(X,Z), e(Z,Y).",
         {"t::2->t::2:1"},
         {},
         {"t(X,Y) :- e(X,Y). | t(X,Y) :- t(X,Z),e(Z,Y)."}},
        {"non-linear recursion",
         "e(1,2). t(X,Y) :- e(X,Y). t(X,Y) :- t(X,Z), t(Z,Y).",
         {"t::2->t::2:1"},
         {},
         {"t(X,Y) :- e(X,Y). | t(X,Y) :- t(X,Z),t(Z,Y)."}},
        {"mutual recursion",
         "e(1). f(2). p(X) :- q(X). q(X) :- p(X). p(X) :- e(X). q(X) :- f(X).",
         {"p::1->q::1:1", "q::1->p::1:1"},
         {"p::1->q::1:1", "q::1->p::1:1"},
         {"q(X) :- f(X). p(X) :- e(X). | q(X) :- p(X). p(X) :- q(X)."}},
        {"stratified negation",
         "e(1). p(X) :- e(X), not q(X). q(X) :- e(X).",
         {},
         {"q::1->p::1:-1"},
         {"q(X) :- e(X). |", "p(X) :- e(X),not q(X). |"}},
        // Reachability and its complement: the negation reads a completed recursive stratum.
        {"negation over recursion",
         "e(1,2). n(1). r(X) :- n(X). r(Y) :- r(X), e(X,Y). u(X) :- n(X), not r(X).",
         {"r::1->r::1:1"},
         {"r::1->u::1:-1"},
         {"r(X) :- n(X). | r(Y) :- r(X),e(X,Y).", "u(X) :- n(X),not r(X). |"}},
        {"independent components share a level",
         "e(1). p(X) :- e(X). q(X) :- e(X). r(X) :- p(X), q(X).",
         {"p::1->r::1:1", "q::1->r::1:1"},
         {"p::1->r::1:1", "q::1->r::1:1"},
         {"p(X) :- e(X). q(X) :- e(X). |", "r(X) :- p(X),q(X). |"}},
        {"one edge for a predicate read twice",
         "e(1). p(X) :- e(X). q(X) :- p(X), p(X).",
         {"p::1->q::1:1"},
         {"p::1->q::1:1"},
         {"p(X) :- e(X). |", "q(X) :- p(X),p(X). |"}},
        // A predicate of another arity is another vertex.
        {"arity tells predicates apart",
         "e(1). p(X, Y) :- e(X), e(Y). p(X) :- e(X), not p(X, X).",
         {},
         {"p::2->p::1:-1"},
         {"p(X,Y) :- e(X),e(Y). |", "p(X) :- e(X),not p(X,X). |"}},
        // An aggregate reads a completed predicate, like a negation.
        {"aggregate over a lower stratum",
         "e(1). p(X) :- e(X). c(N) :- N = #count{X : p(X)}.",
         {},
         {"p::1->c::1:-1"},
         {"p(X) :- e(X). |", "c(N) :- N == #count{X:p(X)}. |"}},
    };
    for (const auto& c : cases) {
        TestEngine engine;
        StatementDependency dependency(parseRules(engine, c.program));
        auto buckets = dependency.orderRules();
        EXPECT_EQ(edgeTexts(dependency.getPositiveGraph()), c.positiveEdges) << c.name;
        EXPECT_EQ(edgeTexts(dependency.getSignedGraph()), c.signedEdges) << c.name;
        EXPECT_EQ(bucketTexts(buckets), c.buckets) << c.name;
    }
}

TEST(StatementDependencyTest, MarksExtensionalPredicates) {
    TestEngine engine;
    StatementDependency dependency(parseRules(engine, "e(1). p(X) :- e(X). q(X) :- p(X), not e(X)."));
    dependency.orderRules();
    EXPECT_TRUE(engine.find("e", 1)->isEdb());
    EXPECT_FALSE(engine.find("p", 1)->isEdb());
    EXPECT_FALSE(engine.find("q", 1)->isEdb());
}

// Every negation or aggregation inside a recursive component is refused, whatever positive
// use of the same predicate came first, and its predicates are marked unsolved.
TEST(StatementDependencyTest, RefusesEveryUnstratifiedProgram) {
    struct Case {
        std::string name;
        std::string program;
        std::vector<std::string> unsolved;
    };
    const std::vector<Case> cases = {
        {"self negation", "e(1). p(X) :- e(X), not p(X).", {"p"}},
        {"negation in a cycle", "e(1). p(X) :- e(X), not q(X). q(X) :- p(X).", {"p", "q"}},
        {"negation after a positive use in an earlier rule",
         "e(1). p(X) :- q(X). q(X) :- p(X). p(X) :- e(X), not q(X).",
         {"p", "q"}},
        {"negation after a positive use in the same body",
         "e(1). q(X) :- p(X). p(X) :- e(X), q(X), not q(X).",
         {"p", "q"}},
        {"negation before a positive use", "e(1). q(X) :- p(X). p(X) :- e(X), not q(X), q(X).", {"p", "q"}},
        {"negation in a longer cycle",
         "e(1). p(X) :- e(X), not r(X). r(X) :- q(X). q(X) :- p(X).",
         {"p", "q", "r"}},
        {"negated body predicate fed by its head",
         "e(1). r(X) :- e(X), not p(X). p(X) :- r(X).",
         {"p", "r"}},
        {"negation between arities", "e(1). p(X, Y) :- p(X), e(Y). p(X) :- e(X), not p(X, X).", {"p"}},
        {"aggregate over itself", "e(1). p(X) :- e(X), C = #count{Y : p(Y)}, C > 1.", {"p"}},
        {"aggregate through a cycle",
         "e(1). p(X) :- e(X), q(X). q(X) :- e(X), N = #sum{Y : p(Y)}, N > X.",
         {"p", "q"}},
    };
    for (const auto& c : cases) {
        TestEngine engine;
        StatementDependency dependency(parseRules(engine, c.program));
        EXPECT_EQ(raisedMessage([&] { dependency.orderRules(); }), planner_messages::UNSTRATIFIED) << c.name;
        for (const auto& name : c.unsolved) {
            for (uint32 arity : {1u, 2u}) {
                if (Predicate* predicate = engine.find(name, arity)) {
                    EXPECT_FALSE(predicate->isSolved()) << c.name << ": " << name << "/" << arity;
                }
            }
        }
        EXPECT_TRUE(engine.find("e", 1)->isSolved()) << c.name;
    }
}

TEST(StatementDependencyTest, RefusesConstraintsAndDisjunctiveHeadsBeforeOrdering) {
    struct Case {
        std::string program;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"e(1). p(X) :- e(X). q(X) :- e(X). :- p(X), q(X).", planner_messages::CONSTRAINTS},
        // Over facts only, too: the constraint would otherwise never be checked.
        {"e(1). f(1). :- e(X), f(X).", planner_messages::CONSTRAINTS},
        // Refused before the unstratified rule is looked at.
        {"e(1). p(X) :- e(X), not p(X). :- p(X).", planner_messages::CONSTRAINTS},
    };
    for (const auto& c : cases) {
        TestEngine engine;
        StatementDependency dependency(parseRules(engine, c.program));
        EXPECT_EQ(raisedMessage([&] { dependency.orderRules(); }), c.message) << c.program;
    }

    // The parser refuses disjunctive heads; a rule given two heads otherwise is refused here.
    TestEngine engine;
    auto rules = parseRules(engine, "e(1). p(X) :- e(X). q(X) :- e(X).");
    rules[0].addAtomInHead(std::move(rules[1].getHead()[0]));
    rules.pop_back();
    StatementDependency dependency(std::move(rules));
    EXPECT_EQ(raisedMessage([&] { dependency.orderRules(); }), planner_messages::DISJUNCTIVE_HEAD);
}

namespace {

// A rule of a random program: its head number and the numbers of the derived predicates its
// body reads, positively or negated.
struct RandomRule {
    int head;
    std::vector<int> positive;
    std::vector<int> negated;
};

std::vector<std::vector<bool>> closure(std::vector<std::vector<bool>> reaches) {
    const size_t n = reaches.size();
    for (size_t k = 0; k < n; k++) {
        for (size_t i = 0; i < n; i++) {
            for (size_t j = 0; j < n; j++) {
                reaches[i][j] = reaches[i][j] || (reaches[i][k] && reaches[k][j]);
            }
        }
    }
    return reaches;
}

} // namespace

// Random programs against a reference: refused exactly when a negation closes a cycle of the
// dependency graph; otherwise every bucket reads only what is complete or its own recursion.
TEST(StatementDependencyTest, RandomProgramsAgreeWithTheReferenceStratification) {
    const uint32 seed = 4242;
    std::mt19937 random(seed);
    const int predicates = 4;
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 400; round++) {
        std::vector<RandomRule> rules;
        std::string program = "e(1).";
        for (int r = 1 + static_cast<int>(random() % 5); r > 0; r--) {
            RandomRule rule{static_cast<int>(random() % predicates), {}, {}};
            std::string text = " p" + std::to_string(rule.head) + "(X) :- e(X)";
            for (int a = static_cast<int>(random() % 3); a > 0; a--) {
                int read = static_cast<int>(random() % predicates);
                bool negated = random() % 3 == 0;
                (negated ? rule.negated : rule.positive).push_back(read);
                text += std::string(negated ? ", not p" : ", p") + std::to_string(read) + "(X)";
            }
            program += text + ".";
            rules.push_back(rule);
        }

        std::vector<bool> derived(predicates, false);
        for (const auto& rule : rules) {
            derived[rule.head] = true;
        }
        std::vector<std::vector<bool>> all(predicates, std::vector<bool>(predicates, false));
        auto positive = all;
        for (const auto& rule : rules) {
            for (int read : rule.positive) {
                if (derived[read]) {
                    all[read][rule.head] = positive[read][rule.head] = true;
                }
            }
            for (int read : rule.negated) {
                if (derived[read]) {
                    all[read][rule.head] = true;
                }
            }
        }
        all = closure(all);
        positive = closure(positive);
        bool stratified = true;
        for (const auto& rule : rules) {
            for (int read : rule.negated) {
                if (derived[read] && (read == rule.head || all[rule.head][read])) {
                    stratified = false;
                }
            }
        }

        TestEngine engine;
        StatementDependency dependency(parseRules(engine, program));
        std::vector<RulesBucket> buckets;
        std::string error = raisedMessage([&] { buckets = dependency.orderRules(); });
        ASSERT_EQ(error.empty(), stratified) << "seed " << seed << ": " << program;
        if (!stratified) {
            refused++;
            continue;
        }
        accepted++;

        // The bucket of every derived predicate, and whether each placed rule is recursive.
        std::vector<int> bucketOf(predicates, -1);
        size_t placed = 0;
        for (size_t b = 0; b < buckets.size(); b++) {
            for (const auto* list : {&buckets[b].exitRules, &buckets[b].recursiveRules}) {
                for (const auto& rule : *list) {
                    int head = rule.getHead()[0].getPredicate()->getName()[1] - '0';
                    ASSERT_TRUE(bucketOf[head] == -1 || bucketOf[head] == static_cast<int>(b)) << program;
                    bucketOf[head] = static_cast<int>(b);
                    placed++;
                }
            }
        }
        ASSERT_EQ(placed, rules.size()) << "seed " << seed << ": " << program;
        for (size_t b = 0; b < buckets.size(); b++) {
            for (const auto* list : {&buckets[b].exitRules, &buckets[b].recursiveRules}) {
                for (const auto& rule : *list) {
                    const int head = rule.getHead()[0].getPredicate()->getName()[1] - '0';
                    bool recursive = false;
                    for (const auto& atom : rule.getBody()) {
                        const int read = atom.getPredicate()->getName()[1] - '0';
                        if (std::string(atom.getPredicate()->getName()) == "e" || !derived[read]) {
                            continue;
                        }
                        if (atom.isNegative()) {
                            EXPECT_LT(bucketOf[read], bucketOf[head]) << "seed " << seed << ": " << program;
                        } else {
                            EXPECT_LE(bucketOf[read], bucketOf[head]) << "seed " << seed << ": " << program;
                            recursive = recursive || (positive[read][head] && positive[head][read]) || read == head;
                        }
                    }
                    EXPECT_EQ(list == &buckets[b].recursiveRules, recursive)
                        << "seed " << seed << ": " << program << " rule " << rule.toString();
                }
            }
        }
    }
    EXPECT_GT(accepted, 50) << "seed " << seed;
    EXPECT_GT(refused, 50) << "seed " << seed;
}
