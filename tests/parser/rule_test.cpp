#include <gtest/gtest.h>

#include "parser/predicate.hpp"
#include "parser/rule.hpp"

using namespace orvane;

namespace {

Term var(const char* name) {
    return Term::createVariable(name);
}

template <class... T>
std::vector<Term> terms(T&&... items) {
    std::vector<Term> out;
    (out.push_back(std::forward<T>(items)), ...);
    return out;
}

template <class... T>
std::vector<Atom> atoms(T&&... items) {
    std::vector<Atom> out;
    (out.push_back(std::forward<T>(items)), ...);
    return out;
}

Atom cmp(Term left, Binop op, Term right) {
    return Atom::createBuiltinAtom(terms(std::move(left), std::move(right)), op);
}

Term arith(Term left, Term right, char op, bool parenthesized = false) {
    Term chain = Term::createArith(std::move(left), std::move(right), op);
    chain.setParenthesized(parenthesized);
    return chain;
}

Atom negated(Atom atom) {
    atom.setNegative(true);
    return atom;
}

// A limit of 0 here stands for none.
Rule rule(std::vector<Atom> head, std::vector<Atom> body, uint64 limit = 0, std::vector<ColModifier> modifiers = {}) {
    Rule result;
    for (auto& atom : head) {
        result.addAtomInHead(std::move(atom));
    }
    result.setBody(std::move(body));
    if (limit != 0) {
        result.setLimit(limit);
    }
    result.setModifiers(std::move(modifiers));
    return result;
}

class RuleTest : public ::testing::Test {
protected:
    Atom atom(Predicate& predicate, std::vector<Term> arguments) {
        return Atom::createClassicalAtom(&predicate, std::move(arguments));
    }

    Predicate edge{"edge", 2};
    Predicate reach{"reach", 2};
    Predicate node{"node", 1};
    Predicate val{"val", 1};
    Predicate out{"out", 1};
    Predicate pair{"pair", 2};
    Predicate a{"a", 1};
    Predicate b{"b", 1};
};

} // namespace

TEST_F(RuleTest, ProgramTextOfEveryConstruct) {
    std::vector<ColModifier> descThenAsc{{ColModifier::DESCENDING, 1}, {ColModifier::ASCENDING, 0}};
    auto orList = atoms(cmp(var("X"), Binop::LESS, Term(uint8{3})), cmp(var("X"), Binop::GREATER, Term(uint8{5})));
    Atom writer = Atom::createExternalAtom({}, {Value("out.csv")}, "&write_csv", terms(var("X")));
    writer.setPredicte(&out); // head external atoms get a predicate of their own; the text shows the function
    struct Case {
        Rule rule;
        const char* text;
    };
    Case cases[] = {
        {rule(atoms(atom(edge, terms(Term("a"), Term(uint8{1})))), {}), "edge(a,1) :- ."},
        {rule(atoms(atom(reach, terms(var("X"), var("Y")))), atoms(atom(edge, terms(var("X"), var("Y"))))),
         "reach(X,Y) :- edge(X,Y)."},
        {rule(atoms(atom(reach, terms(var("X"), var("Z")))),
              atoms(atom(reach, terms(var("X"), var("Y"))), atom(edge, terms(var("Y"), var("Z"))))),
         "reach(X,Z) :- reach(X,Y),edge(Y,Z)."},
        {rule(atoms(atom(node, terms(var("X")))),
              atoms(atom(node, terms(var("X"))), negated(atom(reach, terms(Term("a"), var("X")))))),
         "node(X) :- node(X),not reach(a,X)."},
        {rule(atoms(atom(out, terms(var("X")))),
              atoms(atom(val, terms(var("X"))), cmp(var("X"), Binop::GREATER_OR_EQUAL, Term(uint8{10})))),
         "out(X) :- val(X),X >= 10."},
        {rule(atoms(atom(out, terms(var("X")))), atoms(atom(val, terms(var("X"))), Atom::createOrBuiltinAtom(orList))),
         "out(X) :- val(X),X < 3 OR X > 5."},
        {rule(atoms(atom(pair, terms(var("X"), var("Y")))),
              atoms(atom(val, terms(var("X"))),
                    cmp(var("Y"), Binop::ASSIGN, arith(var("X"), arith(Term(uint8{2}), Term(uint8{3}), '*'), '+')))),
         "pair(X,Y) :- val(X),Y = X+2*3."},
        {rule(atoms(atom(pair, terms(var("X"), var("Y")))),
              atoms(atom(val, terms(var("X"))),
                    cmp(var("Y"), Binop::ASSIGN,
                        arith(arith(var("X"), Term(uint8{1}), '+', true), Term(uint8{2}), '*')))),
         "pair(X,Y) :- val(X),Y = (X+1)*2."},
        {rule(
             atoms(atom(node, terms(var("N")))),
             atoms(Atom::createAggregateAtom(AggregateFunctionType::COUNT, Binop::ASSIGN, Binop::NONE, var("N"), Term(),
                                             terms(var("X"), var("#ID")), atoms(atom(val, terms(var("X")))), {}))),
         "node(N) :- N = #count{X,#ID:val(X)}."},
        {rule(atoms(atom(pair, terms(var("S"), var("N")))),
              atoms(Atom::createMultiAggregateAtom({AggregateFunctionType::SUM, AggregateFunctionType::COUNT},
                                                   terms(var("S"), var("N")), terms(var("V")),
                                                   atoms(atom(val, terms(var("V")))), {}))),
         "pair(S,N) :- S,N = #[sum,count]{V:val(V)}."},
        {rule(atoms(atom(pair, terms(var("A"), var("B")))),
              atoms(Atom::createExternalAtom({{"header", Value(uint8{1})}}, {Value("in.csv")}, "&read_csv",
                                             terms(var("A"), var("B"))))),
         "pair(A,B) :- &read_csv(in.csv;header=1;A,B)."},
        {rule(atoms(std::move(writer)), atoms(atom(val, terms(var("X"))))), "&write_csv(out.csv;;X) :- val(X)."},
        {rule({}, atoms(atom(val, terms(var("X"))), cmp(var("X"), Binop::LESS, Term(int8{-1})))), " :- val(X),X < -1."},
        {rule(atoms(atom(a, terms(var("X"))), atom(b, terms(var("X")))), atoms(atom(node, terms(var("X"))))),
         "a(X)|b(X) :- node(X)."},
        {rule(atoms(atom(pair, terms(var("X"), var("Y")))), atoms(atom(edge, terms(var("X"), var("Y")))), 10,
              {{ColModifier::ASCENDING, 0}}),
         "#limit 10\n#order_by X ASC\npair(X,Y) :- edge(X,Y)."},
        {rule(atoms(atom(pair, terms(var("X"), var("Y")))), atoms(atom(edge, terms(var("X"), var("Y")))), 5,
              descThenAsc),
         "#limit 5\n#order_by Y DESC, X ASC\npair(X,Y) :- edge(X,Y)."},
        // An order kind that is neither ascending nor descending leaves the blank alone.
        {rule(atoms(atom(pair, terms(var("X"), var("Y")))), atoms(atom(edge, terms(var("X"), var("Y")))), 0, {{7, 1}}),
         "#order_by Y \npair(X,Y) :- edge(X,Y)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule.toString(), c.text);
        EXPECT_EQ(c.rule.clone().toString(), c.text);
    }
}

TEST_F(RuleTest, FactsAndGroundness) {
    struct Case {
        Rule rule;
        bool fact;
        bool ground;
    };
    Case cases[] = {
        {rule(atoms(atom(edge, terms(Term("a"), Term::createRange(1, 3)))), {}), true, true},
        {rule(atoms(atom(node, terms(Term("a")))), atoms(atom(val, terms(Term("a"))))), false, true},
        {rule(atoms(atom(a, terms(Term("x"))), atom(b, terms(Term("x")))), {}), false, true},
        {rule(atoms(cmp(Term(uint8{1}), Binop::LESS, Term(uint8{2}))), {}), false, true},
        {rule(atoms(atom(node, terms(var("X")))), {}), false, false},
        {rule({}, {}), false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule.isFact(), c.fact) << c.rule.toString();
        EXPECT_EQ(c.rule.isGround(), c.ground) << c.rule.toString();
    }
    EXPECT_TRUE(rule({}, atoms(atom(val, terms(var("X"))))).isAStrongConstraint());
}

TEST_F(RuleTest, VariablesPredicatesAndAggregates) {
    Atom count = Atom::createAggregateAtom(AggregateFunctionType::COUNT, Binop::ASSIGN, Binop::NONE, var("N"), Term(),
                                           terms(var("X")), atoms(atom(val, terms(var("X")))), {});
    Rule headAggregate = rule(atoms(std::move(count)), atoms(atom(node, terms(var("Y")))));
    EXPECT_FALSE(headAggregate.containsAggregate());

    Rule r = rule(atoms(atom(reach, terms(var("X"), var("Z")))),
                  atoms(atom(reach, terms(var("Y"), var("W"))), atom(edge, terms(var("W"), var("Z")))));
    std::unordered_set<std::string> body;
    std::unordered_set<std::string> all;
    std::unordered_set<std::string> head;
    r.getVariablesInBody(body);
    r.getVariables(all);
    r.getVariablesInHead(head);
    EXPECT_EQ(all, body);
    EXPECT_EQ(all, (std::unordered_set<std::string>{"Y", "W", "Z"}));
    EXPECT_EQ(head, (std::unordered_set<std::string>{"X", "Z"}));
    EXPECT_EQ(r.getPredicates(), (std::unordered_set<Predicate*>{&reach, &edge}));

    r.replaceVariable("Z", "Q");
    EXPECT_EQ(r.toString(), "reach(X,Q) :- reach(Y,W),edge(W,Q).");
}

TEST_F(RuleTest, MovesEmptyTheSourceAndClonesAreIndependent) {
    Rule original = rule(atoms(atom(pair, terms(var("X"), var("Y")))), atoms(atom(edge, terms(var("X"), var("Y")))), 3,
                         {{ColModifier::DESCENDING, 0}});
    Rule copy = original.clone();
    copy.getBody()[0].replaceVariable("Y", "Z");
    copy.getHead()[0].getTerms()[1] = var("Z");
    EXPECT_EQ(copy.getLimit(), 3u);
    EXPECT_EQ(copy.getModifiers().size(), 1u);
    EXPECT_EQ(original.toString(), "#limit 3\n#order_by X DESC\npair(X,Y) :- edge(X,Y).");

    Rule moved(std::move(original));
    EXPECT_TRUE(original.getHead().empty()); // NOLINT: the moved-from rule is left empty
    EXPECT_TRUE(original.getBody().empty());
    EXPECT_TRUE(original.getModifiers().empty());
    copy = std::move(moved);
    EXPECT_TRUE(moved.getHead().empty()); // NOLINT
    EXPECT_EQ(copy.getBody().size(), 1u);
    copy = std::move(copy);
    EXPECT_EQ(copy.getBody().size(), 1u);

    Atom head = atom(node, terms(var("X")));
    Rule shared(head, atom(val, terms(var("X"))));
    shared.getHead()[0].replaceVariable("X", "Y");
    EXPECT_EQ(head.toString(), "node(X)"); // a const head is copied, not taken
    Rule taken(std::move(head), atoms(atom(val, terms(var("X")))));
    EXPECT_EQ(taken.toString(), "node(X) :- val(X).");
}
