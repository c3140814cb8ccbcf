#include <gtest/gtest.h>

#include "core/exception.hpp"
#include "parser/atom.hpp"
#include "parser/predicate.hpp"

using namespace orvane;

namespace {

Term var(const char* name) {
    return Term::createVariable(name);
}

Term num(int32 n) {
    return Term(n);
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

Atom negated(Atom atom) {
    atom.setNegative(true);
    return atom;
}

std::unordered_set<std::string> variables(const Atom& atom) {
    std::unordered_set<std::string> out;
    atom.getVariables(out);
    return out;
}

class AtomTest : public ::testing::Test {
protected:
    Atom classical(Predicate& predicate, std::vector<Term> arguments) {
        return Atom::createClassicalAtom(&predicate, std::move(arguments));
    }
    // A one-function aggregate; Binop::NONE leaves a guard out.
    Atom aggregate(AggregateFunctionType function, Binop lower, Term lowerGuard, Binop upper, Term upperGuard,
                   std::vector<Term> elements, std::vector<Atom> body, std::vector<Term> groups = {}) {
        return Atom::createAggregateAtom(function, lower, upper, std::move(lowerGuard), std::move(upperGuard),
                                         std::move(elements), std::move(body), std::move(groups));
    }
    Atom external(const char* name, std::vector<Value> inputs, std::unordered_map<std::string, Value> named,
                  std::vector<Term> outputs) {
        return Atom::createExternalAtom(std::move(named), std::move(inputs), std::string(name), std::move(outputs));
    }

    Predicate edge{"edge", 2};
    Predicate reach{"reach", 2};
    Predicate flag{"flag", 0};
    Predicate p{"p", 2};
    Predicate q{"q", 1};
    Predicate r{"r", 1};
    Predicate s{"s", 2};
    Predicate t{"t", 1};
};

} // namespace

TEST_F(AtomTest, TextFormOfEveryKind) {
    Atom orList = [&] {
        auto comparisons = atoms(cmp(var("X"), Binop::LESS, num(3)), cmp(var("X"), Binop::GREATER, num(5)));
        return Atom::createOrBuiltinAtom(comparisons);
    }();
    Term incremented = Term::createArith(var("Y"), num(1), '+');
    incremented.setParenthesized(true);
    struct Case {
        Atom atom;
        const char* text;
    };
    Case cases[] = {
        {classical(edge, terms(Term("a"), Term(uint8{1}))), "edge(a,1)"},
        {negated(classical(reach, terms(var("X"), var("Y")))), "not reach(X,Y)"},
        {classical(flag, {}), "flag()"},
        {cmp(var("X"), Binop::LESS, num(3)), "X < 3"},
        {std::move(orList), "X < 3 OR X > 5"},
        // A chain standing alone as a term prints without its parentheses.
        {cmp(var("X"), Binop::ASSIGN, std::move(incremented)), "X = Y+1"},
        {cmp(var("X"), Binop::IS_NULL, Term::createNull()), "X IS NULL NULL"},
        {cmp(var("X"), Binop::IS_NOT_NULL, Term::createNull()), "X IS NOT NULL NULL"},
        {negated(cmp(var("X"), Binop::UNEQUAL, Term(2.5))), "X != 2.500000"},
        {aggregate(AggregateFunctionType::COUNT, Binop::ASSIGN, var("N"), Binop::NONE, Term(), terms(var("Y")),
                   atoms(classical(p, terms(var("X"), var("Y"))))),
         "N = #count{Y:p(X,Y)}"},
        {aggregate(AggregateFunctionType::SUM, Binop::LESS, num(2), Binop::LESS_OR_EQUAL, num(10), terms(var("V")),
                   atoms(classical(q, terms(var("V"))), classical(r, terms(var("V"))))),
         "2 < #sum{V:q(V),r(V)} <= 10"},
        {aggregate(AggregateFunctionType::MAX, Binop::NONE, Term(), Binop::NONE, Term(), terms(var("V")),
                   atoms(classical(s, terms(var("G"), var("V")))), terms(var("G"))),
         "#max{V;G:s(G,V)}"},
        {negated(aggregate(AggregateFunctionType::COUNT, Binop::NONE, Term(), Binop::GREATER, num(3), terms(var("X")),
                           atoms(classical(q, terms(var("X")))))),
         "#count{X:q(X)} > 3"},
        {aggregate(AggregateFunctionType::MIN, Binop::NONE, Term(), Binop::NONE, Term(), terms(var("X"), var("#ID")),
                   {}),
         "#min{X,#ID:}"},
        {Atom::createMultiAggregateAtom({AggregateFunctionType::SUM, AggregateFunctionType::COUNT},
                                        terms(var("S"), var("N")), terms(var("V")),
                                        atoms(classical(t, terms(var("V")))), {}),
         "S,N = #[sum,count]{V:t(V)}"},
        {Atom::createMultiAggregateAtom({AggregateFunctionType::MIN, AggregateFunctionType::AVG},
                                        terms(var("A"), var("B")), terms(var("V")),
                                        atoms(classical(s, terms(var("G"), var("V")))), terms(var("G"))),
         "A,B = #[min,avg]{V;G:s(G,V)}"},
        {external("&f", {Value(int64{1}), Value(int64{2})}, {{"k", Value("v")}}, terms(var("X"), var("Y"))),
         "&f(1,2;k=v;X,Y)"},
        {external("&g", {}, {}, terms(var("X"))), "&g(;;X)"},
        {negated(external("&read_csv", {Value("in.csv")}, {}, terms(var("A"), var("_")))),
         "not &read_csv(in.csv;;A,_)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.atom.toString(), c.text);
        // A clone is a faithful copy.
        Atom copy = c.atom.clone();
        EXPECT_EQ(copy.toString(), c.text);
        EXPECT_EQ(copy, c.atom) << c.text;
        EXPECT_EQ(copy.isGround(), c.atom.isGround()) << c.text;
    }
}

TEST_F(AtomTest, UnknownKindHasNoText) {
    Atom odd(static_cast<AtomType>(7), false);
    EXPECT_THROW(odd.toString(), NotImplementedException);
}

TEST_F(AtomTest, BuiltinComparisonsAndOrLists) {
    Atom less = cmp(var("X"), Binop::LESS, num(3));
    EXPECT_EQ(less.getBinop(), Binop::LESS);
    EXPECT_EQ(less.getSecondBinop(), Binop::NONE);
    EXPECT_EQ(less.getBinop(5), Binop::NONE);
    EXPECT_FALSE(less.isOrBuiltin());
    EXPECT_EQ(less.getBuiltinsSize(), 1u);
    EXPECT_EQ(classical(q, terms(var("X"))).getBuiltinsSize(), 0u);

    auto pair = atoms(cmp(var("X"), Binop::LESS, num(3)), cmp(var("X"), Binop::GREATER, num(5)));
    Atom orList = Atom::createOrBuiltinAtom(pair);
    EXPECT_EQ(orList.getBinops(), (std::vector<Binop>{Binop::LESS, Binop::GREATER}));
    EXPECT_EQ(orList.getTerms(), terms(var("X"), num(3), var("X"), num(5)));
    EXPECT_TRUE(orList.isOrBuiltin());
    auto merged = atoms(std::move(orList), cmp(var("Y"), Binop::EQUAL, num(1)));
    Atom three = Atom::createOrBuiltinAtom(merged);
    EXPECT_EQ(three.getBinops(), (std::vector<Binop>{Binop::LESS, Binop::GREATER, Binop::EQUAL}));
    EXPECT_EQ(three.getTerms().size(), 6u);
    auto builtinTerms = three.getBuiltinTerms();
    ASSERT_EQ(builtinTerms.size(), 3u);
    EXPECT_EQ(builtinTerms[2].first->toString() + builtinTerms[2].second->toString(), "Y1");

    Atom grown = cmp(var("A"), Binop::LESS, var("B"));
    Atom other = cmp(var("C"), Binop::GREATER_OR_EQUAL, num(0));
    grown.addBuiltin(other);
    EXPECT_EQ(grown.toString(), "A < B OR C >= 0");

    Atom guards(AtomType::BUILTIN, false);
    guards.setSecondBinop(Binop::GREATER);
    EXPECT_EQ(guards.getBinops(), (std::vector<Binop>{Binop::NONE, Binop::GREATER}));
    guards.setBinop(Binop::LESS);
    EXPECT_EQ(guards.getBinops(), (std::vector<Binop>{Binop::LESS, Binop::GREATER}));
}

TEST_F(AtomTest, ConstantAssignmentsAndEqualBuiltins) {
    struct AssignCase {
        Atom atom;
        bool constantAssignment;
    };
    auto pair = atoms(cmp(var("X"), Binop::ASSIGN, num(5)), cmp(var("X"), Binop::ASSIGN, num(6)));
    AssignCase cases[] = {
        {cmp(var("X"), Binop::ASSIGN, num(5)), true},   {cmp(num(5), Binop::ASSIGN, var("X")), true},
        {cmp(var("X"), Binop::EQUAL, Term("a")), true}, {cmp(var("X"), Binop::ASSIGN, var("Y")), false},
        {cmp(var("X"), Binop::LESS, num(5)), false},    {Atom::createOrBuiltinAtom(pair), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.atom.isConstantAssignment(), c.constantAssignment) << c.atom.toString();
    }

    struct EqualCase {
        Atom left;
        Atom right;
        bool equal;
    };
    EqualCase equalCases[] = {
        {cmp(var("X"), Binop::LESS, var("Y")), cmp(var("Y"), Binop::GREATER, var("X")), true},
        {cmp(var("X"), Binop::LESS_OR_EQUAL, num(3)), cmp(var("X"), Binop::LESS_OR_EQUAL, num(3)), true},
        {cmp(num(3), Binop::GREATER_OR_EQUAL, var("X")), cmp(var("X"), Binop::LESS_OR_EQUAL, num(3)), true},
        {cmp(var("X"), Binop::LESS, var("Y")), cmp(var("Y"), Binop::LESS, var("X")), false},
        {cmp(var("X"), Binop::EQUAL, var("Y")), cmp(var("Y"), Binop::EQUAL, var("X")), true},
    };
    for (auto& c : equalCases) {
        auto l = c.left.getBuiltinTerms()[0];
        auto r = c.right.getBuiltinTerms()[0];
        EXPECT_EQ(
            Atom::isEqualBuiltins(*l.first, *l.second, c.left.getBinop(), *r.first, *r.second, c.right.getBinop()),
            c.equal)
            << c.left.toString() << " vs " << c.right.toString();
    }
}

TEST_F(AtomTest, AggregateGroupsAssignmentsAndVariables) {
    Atom grouped = aggregate(AggregateFunctionType::SUM, Binop::NONE, var("L"), Binop::LESS, var("Z"), terms(var("V")),
                             atoms(classical(s, terms(var("G"), var("V")))), terms(var("G"), var("H")));
    EXPECT_TRUE(grouped.hasExplicitGroups());
    EXPECT_EQ(grouped.getAggGroupTerms(), terms(var("G"), var("H")));
    EXPECT_TRUE(grouped.getAssignmentTerms().empty());
    EXPECT_FALSE(grouped.isAggregateAssignment());
    // The lower guard's code is 0, so the term in its place is not a variable of the atom.
    EXPECT_EQ(variables(grouped), (std::unordered_set<std::string>{"Z", "G", "H"}));
    std::vector<std::string> list;
    grouped.getVariablesList(list);
    EXPECT_EQ(list, (std::vector<std::string>{"Z"}));

    Atom counted = aggregate(AggregateFunctionType::COUNT, Binop::ASSIGN, var("N"), Binop::NONE, Term(),
                             terms(var("Y")), atoms(classical(p, terms(var("X"), var("Y")))));
    EXPECT_FALSE(counted.hasExplicitGroups());
    EXPECT_EQ(counted.getAssignmentTerms(), terms(var("N")));
    EXPECT_TRUE(counted.isAggregateAssignment());
    EXPECT_FALSE(counted.isGround());

    Atom multi = Atom::createMultiAggregateAtom({AggregateFunctionType::SUM, AggregateFunctionType::COUNT},
                                                terms(var("S"), var("N")), terms(var("V")),
                                                atoms(classical(t, terms(var("V")))), {});
    EXPECT_TRUE(multi.isMultiAggregate());
    EXPECT_FALSE(multi.hasExplicitGroups());
    EXPECT_EQ(multi.getAssignmentTerms(), terms(var("S"), var("N")));
    EXPECT_EQ(multi.getBinops(), (std::vector<Binop>{Binop::ASSIGN, Binop::NONE}));
    EXPECT_EQ(multi.getAggregateFunctionNames(), (std::vector<std::string>{"#sum", "#count"}));
    EXPECT_EQ(multi.getAggregateFunctionName(), "#sum");

    std::unordered_set<Predicate*> predicates;
    grouped.getPredicates(predicates);
    EXPECT_EQ(predicates, (std::unordered_set<Predicate*>{&s}));
}

TEST_F(AtomTest, SharedAggregateVariablesLeaveOutExplicitGroups) {
    Atom atom =
        aggregate(AggregateFunctionType::COUNT, Binop::ASSIGN, var("N"), Binop::NONE, Term(), terms(var("W")),
                  atoms(classical(p, terms(var("X"), var("G"))), classical(q, terms(var("W")))), terms(var("G")));
    std::unordered_set<std::string> shared;
    atom.getAggSharedVariables({"X", "Y", "G"}, shared);
    EXPECT_EQ(shared, (std::unordered_set<std::string>{"X"}));
    std::unordered_set<std::string> bodyVariables;
    atom.getAggAtomsVariables(bodyVariables);
    EXPECT_EQ(bodyVariables, (std::unordered_set<std::string>{"X", "G", "W"}));
    EXPECT_TRUE(atom.containsVariables({"Q", "G"}));
    EXPECT_FALSE(atom.containsVariables({"W"}));
    EXPECT_FALSE(atom.containsVariables({}));
}

TEST_F(AtomTest, AggregateFunctionNames) {
    struct Case {
        const char* written;
        AggregateFunctionType function;
    };
    for (auto c : {Case{"count", AggregateFunctionType::COUNT}, Case{"max", AggregateFunctionType::MAX},
                   Case{"min", AggregateFunctionType::MIN}, Case{"sum", AggregateFunctionType::SUM},
                   Case{"avg", AggregateFunctionType::AVG}, Case{"#count", AggregateFunctionType::NONE},
                   Case{"COUNT", AggregateFunctionType::NONE}, Case{"", AggregateFunctionType::NONE}}) {
        EXPECT_EQ(Atom::getAggFunction(c.written), c.function) << c.written;
    }
    EXPECT_EQ(Atom::getAggFunction(static_cast<const char*>(nullptr)), AggregateFunctionType::NONE);
    EXPECT_EQ(Atom::getAggFunction(AggregateFunctionType::NONE), "");
    EXPECT_EQ(Atom::getAggFunction(AggregateFunctionType::MIN), "#min");
    EXPECT_EQ(Atom::getAggFunction(static_cast<AggregateFunctionType>(9)), "#avg");
}

TEST_F(AtomTest, EqualityHashAndClones) {
    Atom left = aggregate(AggregateFunctionType::COUNT, Binop::ASSIGN, var("N"), Binop::NONE, Term(), terms(var("X")),
                          atoms(classical(q, terms(var("X")))));
    Atom right = aggregate(AggregateFunctionType::COUNT, Binop::ASSIGN, var("N"), Binop::NONE, Term(), terms(var("Y")),
                           atoms(classical(r, terms(var("Y")))));
    EXPECT_EQ(left, right); // the aggregate's own body takes no part

    Predicate otherEdge("edge", 2);
    EXPECT_NE(classical(edge, terms(var("X"), var("Y"))), classical(otherEdge, terms(var("X"), var("Y"))));
    EXPECT_NE(classical(edge, terms(var("X"), var("Y"))), negated(classical(edge, terms(var("X"), var("Y")))));
    EXPECT_EQ(classical(edge, terms(var("X"), var("Y"))).hash(), edge.hash() ^ var("X").hash() ^ var("Y").hash());
    EXPECT_EQ(cmp(var("X"), Binop::LESS, num(1)).hash(), var("X").hash() ^ num(1).hash());

    Atom original = negated(classical(reach, terms(var("X"), Term("a"))));
    Atom copy = original.clone();
    EXPECT_TRUE(copy.isNegative());
    EXPECT_EQ(copy, original);
    copy.replaceVariable("X", "Z");
    EXPECT_EQ(original.toString(), "not reach(X,a)");
    EXPECT_EQ(copy.toString(), "not reach(Z,a)");
    EXPECT_FALSE(copy.isGround());
    EXPECT_TRUE(classical(reach, terms(Term("a"), Term::createRange(1, 3))).clone().isGround());
}

TEST_F(AtomTest, ExternalInputsAndTermTypes) {
    Atom atom = external("&read_csv", {Value("in.csv"), Value(int64{3})}, {{"header", Value(uint8{1})}},
                         terms(var("A"), Term::createRange(1, 2), Term()));
    std::vector<LogicalType> types = atom.getInputValuesType();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].id(), LogicalTypeId::STRING);
    EXPECT_EQ(types[1].id(), LogicalTypeId::BIGINT);
    EXPECT_EQ(atom.getTermsPhysicalTypes(), (std::vector<PhysicalType>{PhysicalType::STRING, PhysicalType::BIGINT}));
    EXPECT_EQ(atom.getExternalFunctionName(), "&read_csv");
    EXPECT_TRUE(atom.containsRange());
    EXPECT_FALSE(atom.containsArith());
    EXPECT_EQ(atom.getPredicate(), nullptr);
    std::unordered_set<Predicate*> predicates;
    atom.getPredicates(predicates);
    EXPECT_TRUE(predicates.empty());
    atom.setPredicte(&flag);
    atom.getPredicates(predicates);
    EXPECT_EQ(predicates.size(), 1u);
}
