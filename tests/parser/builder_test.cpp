#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.hpp"
#include "parser/parser_messages.hpp"
#include "parser/program_terms.hpp"
#include "parser_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;
namespace msg = orvane::parser_messages;

namespace {

// The error a program is refused with; empty when it builds.
std::string refusal(const std::string& program) {
    ParseRun run;
    EXPECT_EQ(run.parse(program), 0) << program;
    return run.failed() ? run.error() : "";
}

} // namespace

TEST(BuilderTest, FactsGoToTablesAndRulesToTheProgram) {
    ParseRun run;
    ASSERT_EQ(run.parse("p(a, 1).\np(X, Y) :- q(X, Y).\nr('A b', \"c\")."), 0);
    EXPECT_FALSE(run.failed());
    EXPECT_EQ(run.catalog.factTexts("p", 2), std::vector<std::string>{"p(a,1)"});
    EXPECT_EQ(run.catalog.factTexts("r", 2), std::vector<std::string>{"r(A b,c)"});
    EXPECT_EQ(run.ruleTexts(), std::vector<std::string>{"p(X,Y) :- q(X,Y)."});
    // Predicates stay internal unless asked for; a query makes one an output predicate.
    EXPECT_TRUE(run.catalog.find("q", 2)->isInternal());
    ASSERT_EQ(run.parse("q(X, Y)?"), 0);
    EXPECT_FALSE(run.catalog.find("q", 2)->isInternal());
}

TEST(BuilderTest, OptionsMarkPredicates) {
    ParseRun run(/*printAll=*/true, /*distinct=*/true);
    ASSERT_EQ(run.parse("p(X) :- q(X)."), 0);
    for (const char* name : {"p", "q"}) {
        EXPECT_FALSE(run.catalog.find(name, 1)->isInternal()) << name;
        EXPECT_TRUE(run.catalog.find(name, 1)->isDistinct()) << name;
    }
}

TEST(BuilderTest, TermsFromTokenTexts) {
    struct Case {
        std::string fact;
        PhysicalType type;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"p(7).", PhysicalType::UTINYINT, "p(7)"},
        {"p(-7).", PhysicalType::TINYINT, "p(-7)"},
        {"p(300).", PhysicalType::USMALLINT, "p(300)"},
        {"p(-300).", PhysicalType::SMALLINT, "p(-300)"},
        {"p(70000).", PhysicalType::UINTEGER, "p(70000)"},
        {"p(4294967296).", PhysicalType::UBIGINT, "p(4294967296)"},
        {"p(18446744073709551615).", PhysicalType::UBIGINT, "p(18446744073709551615)"},
        {"p(-9223372036854775808).", PhysicalType::BIGINT, "p(-9223372036854775808)"},
        {"p(- -5).", PhysicalType::TINYINT, "p(5)"},
        {"p(2.5).", PhysicalType::DOUBLE, "p(2.500000)"},
        {"p(-2.5).", PhysicalType::DOUBLE, "p(-2.500000)"},
        {"p(abc).", PhysicalType::STRING, "p(abc)"},
        {"p('Abc').", PhysicalType::STRING, "p(Abc)"},
        {"p(-abc).", PhysicalType::STRING, "p(abc)"},
        {"p(null).", PhysicalType::INTEGER, "p(NULL)"},
        {"p(-1..3).", PhysicalType::BIGINT, "p(-1..3)"},
    };
    for (const auto& c : cases) {
        ParseRun run;
        ASSERT_EQ(run.parse(c.fact), 0) << c.fact;
        ASSERT_FALSE(run.failed()) << c.fact << ": " << run.error();
        const auto& facts = run.catalog.facts("p", 1);
        ASSERT_EQ(facts.size(), 1u) << c.fact;
        EXPECT_EQ(facts[0].getTerms()[0].getPhysicalType(), c.type) << c.fact;
        EXPECT_EQ(facts[0].toString(), c.text) << c.fact;
    }
    auto variable = program_terms::fromText("Abc");
    ASSERT_TRUE(variable);
    EXPECT_EQ(variable->getType(), TermType::VARIABLE);
}

TEST(BuilderTest, OutOfRangeNumbersAreRefused) {
    struct Case {
        std::string program;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"p(18446744073709551616).", msg::numberOutOfRange("18446744073709551616")},
        {"p(-9223372036854775809).", msg::numberOutOfRange("-9223372036854775809")},
        {"p(X) :- q(X), X > - -9223372036854775808.", msg::numberOutOfRange("--9223372036854775808")},
        {"p(1..2147483648).", msg::numberOutOfRange("2147483648")},
        {"p(" + std::string(400, '9') + ".5).", msg::numberOutOfRange(std::string(400, '9') + ".5")},
        {"p(C) :- C = #sum{-18446744073709551615 : q(X)}.", msg::numberOutOfRange("-18446744073709551615")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.program), c.message) << c.program;
    }
}

TEST(BuilderTest, RangesAreCheckedWhenParsed) {
    EXPECT_EQ(refusal("p(5..1)."), msg::rangeBoundsReversed(5, 1));
    EXPECT_EQ(refusal("p(- -3..1)."), msg::rangeBoundsReversed(3, 1));
    EXPECT_EQ(refusal("p(1..100000, 1..100000)."), msg::rangeFactTooLarge("p"));
    EXPECT_EQ(refusal("p(0..2147483647)."), msg::rangeFactTooLarge("p"));
    EXPECT_EQ(refusal("p(1..2147483647)."), "");
    EXPECT_EQ(refusal("p(1..46340, 1..46340)."), "");
}

TEST(BuilderTest, ConflictingFactTypesAreRefused) {
    ParseRun run;
    ASSERT_EQ(run.parse("p(1, a).\np(2, b).\np(3, 4)."), 0);
    EXPECT_EQ(run.error(), msg::factColumnConflict("p", 1, "STRING", "UTINYINT"));
    EXPECT_EQ(run.catalog.facts("p", 2).size(), 2u);
    EXPECT_EQ(refusal("q(x).\nq(2.5)."), msg::factColumnConflict("q", 0, "STRING", "DOUBLE"));
    // Numbers of different types and NULLs mix freely.
    EXPECT_EQ(refusal("r(1).\nr(300).\nr(2.5).\nr(null).\nr(-1..2)."), "");
}

TEST(BuilderTest, ArithmeticChains) {
    struct Case {
        std::string body;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"X = Y + Z * W", "X == Y+Z*W"},
        {"X = (Y + Z) * W", "X == (Y+Z)*W"},
        {"X = Y * Z + W", "X == Y*Z+W"},
        {"X = Y - Z - 1", "X == Y-Z-1"},
        {"X = Y * Z + W * V", "X == Y*Z+W*V"},
        {"X = -Y", "X == Y*-1"},
        {"X = -Y + 1", "X == -1*Y+1"},
        {"X = -(Y + 1)", "X == -1*(Y+1)"},
    };
    for (const auto& c : cases) {
        ParseRun run;
        ASSERT_EQ(run.parse("p(X) :- q(Y, Z, W, V), " + c.body + "."), 0) << c.body;
        ASSERT_FALSE(run.failed()) << c.body << ": " << run.error();
        ASSERT_EQ(run.builder().getProgram().size(), 1u);
        EXPECT_EQ(run.builder().getProgram()[0].getBody()[1].toString(), c.text) << c.body;
    }
    // X + Y * Z is one flat chain with X, Y, Z in order.
    ParseRun run;
    ASSERT_EQ(run.parse("p(X) :- q(X, Y, Z), W = X + Y * Z."), 0);
    const Term& chain = run.builder().getProgram()[0].getBody()[1].getTerms()[1];
    ASSERT_EQ(chain.getOperands().size(), 3u);
    EXPECT_EQ(chain.getOperators(), (std::vector<Operator>{Operator::ADDITION, Operator::MULTIPLICATION}));
}

TEST(BuilderTest, UnsupportedOperatorRaisesAndLeavesTheParserReusable) {
    ParseRun run;
    EXPECT_THROW(run.parse("p(X) :- q(Y), X = Y \\ 2."), NotImplementedException);
    // The same director and a new one both parse again.
    EXPECT_EQ(run.parse("r(1)."), 0);
    EXPECT_EQ(run.catalog.factTexts("r", 1), std::vector<std::string>{"r(1)"});
    ParseRun other;
    EXPECT_EQ(other.parse("p(X) :- q(X)."), 0);
    EXPECT_EQ(other.ruleTexts().size(), 1u);
}

TEST(BuilderTest, Aggregates) {
    struct Case {
        std::string body;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"S = #sum{V : q(V)}", "S == #sum{V:q(V)}"},
        {"S = #max{V; G : s(G, V)}", "S == #max{V;G:s(G,V)}"},
        {"1 < #count{X : q(X)} <= 10", "1 < #count{X:q(X)} <= 10"},
        {"#count{X : q(X)} > 3", "#count{X:q(X)} > 3"},
        {"N = #count{#ID : q(X)}", "N == #count{#ID:q(X)}"},
        {"N = #count{X, #ID, Y : r(X, Y)}", "N == #count{X,#ID:r(X,Y)}"},
        {"S = #sum{-5, X : q(X)}", "S == #sum{-5,X:q(X)}"},
        {"(S, N) = #[sum, count]{V : t(V)}", "S,N = #[sum,count]{V:t(V)}"},
    };
    for (const auto& c : cases) {
        ParseRun run;
        ASSERT_EQ(run.parse("p :- " + c.body + "."), 0) << c.body;
        ASSERT_EQ(run.builder().getProgram().size(), 1u) << c.body << ": " << run.error();
        EXPECT_EQ(run.builder().getProgram()[0].getBody()[0].toString(), c.text) << c.body;
    }
    ParseRun grouped;
    ASSERT_EQ(grouped.parse("p(G, S) :- S = #sum{V; G : s(G, V)}."), 0);
    const Atom& aggregate = grouped.builder().getProgram()[0].getBody()[0];
    EXPECT_EQ(aggregate.getAggGroupTerms().size(), 1u);
    EXPECT_EQ(aggregate.getAggTerms().size(), 1u);
}

TEST(BuilderTest, ExternalAtoms) {
    ParseRun run;
    ASSERT_EQ(run.parse("&write_csv('a.csv';;X) :- p(X).\n&write_csv('b.csv'; header=true; X) :- p(X).\n"
                        "q(X, Y) :- &read_csv('in.csv', 3; sep=';', sep=','; X, Y)."),
              0);
    ASSERT_FALSE(run.failed()) << run.error();
    const auto& program = run.builder().getProgram();
    ASSERT_EQ(program.size(), 3u);
    EXPECT_STREQ(program[0].getHead()[0].getPredicate()->getName(), "&write_csv_0");
    EXPECT_STREQ(program[1].getHead()[0].getPredicate()->getName(), "&write_csv_1");
    EXPECT_TRUE(program[1].getHead()[0].getPredicate()->isInternal());
    const Atom& read = program[2].getBody()[0];
    EXPECT_EQ(read.getExternalFunctionName(), "&read_csv");
    ASSERT_EQ(read.getInputValues().size(), 2u);
    EXPECT_EQ(read.getInputValues()[0].toString(), "in.csv");
    // A repeated key keeps its first value.
    EXPECT_EQ(read.getNamedParamters().at("sep").toString(), ";");
    EXPECT_EQ(read.getTerms().size(), 2u);
}

TEST(BuilderTest, RecordedErrors) {
    const std::string utinyint = LogicalType(LogicalTypeId::UTINYINT).toString();
    const std::string text = LogicalType(LogicalTypeId::STRING).toString();
    struct Case {
        std::string program;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"p(X) :- &nothing(1, 'a';;X).", msg::externalFunctionMissing("&nothing", utinyint + " " + text + " ")},
        {"p(X) :- &read_csv('f'; 1=2; X).", msg::namedParameterKeyNotString("1")},
        {"p(S) :- (S, N) = #[sum]{V : t(V)}.", msg::multiAssignmentMismatch(2, 1)},
        {"p(S, N) :- (S, N) = #[sum, median]{V : t(V)}.", msg::unknownAggregateFunction("median")},
        // Refused constructs, named.
        {"p(X) | q(X) :- r(X).", msg::unsupportedConstruct(msg::DISJUNCTIVE_HEAD)},
        {"{p(X) : q(X)} :- r(X).", msg::unsupportedConstruct(msg::CHOICE_HEAD)},
        {":~ p(X). [1@2]", msg::unsupportedConstruct(msg::WEAK_CONSTRAINT)},
        {"p([1, 2]).", msg::unsupportedConstruct(msg::LIST_TERM)},
        {"p(C) :- C = #count{f(X) : q(X)}.", msg::unsupportedConstruct(msg::FUNCTIONAL_TERM)},
        {"-p(a).", msg::unsupportedConstruct(msg::CLASSICAL_NEGATION)},
        {"p(X) :- q(X), not -r(X).", msg::unsupportedConstruct(msg::CLASSICAL_NEGATION)},
        {"\\E X p(X) :- q(a).", msg::unsupportedConstruct(msg::EXISTENTIAL_ATOM)},
        {"p(X) :- q(X), not &read_csv('f';;X).", msg::unsupportedConstruct(msg::NEGATED_EXTERNAL_ATOM)},
        {"p(C) :- C = #count{X : q(X); Y : r(Y)}.", msg::unsupportedConstruct(msg::SEVERAL_AGGREGATE_ELEMENTS)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.program), c.message) << c.program;
    }
}

TEST(BuilderTest, FirstErrorStopsBuilding) {
    ParseRun run;
    ASSERT_EQ(run.parse("a(1).\n#limits 3\nb(2).\np(X) :- q(X).\n:- q(X), not r(X)."), 0);
    EXPECT_EQ(run.error(), std::string(msg::UNSUPPORTED_DIRECTIVE_PREFIX) + "#limits");
    EXPECT_EQ(run.catalog.factTexts("a", 1).size(), 1u);
    EXPECT_TRUE(run.catalog.facts("b", 1).empty());
    EXPECT_TRUE(run.builder().getProgram().empty());
}

TEST(BuilderTest, LimitDirectives) {
    struct Case {
        std::string value;
        std::string message;
        uint64 limit;
    };
    const std::vector<Case> cases = {
        {" 10", "", 10},
        {" 1024", "", 1024},
        {" 0", "", 0},
        {" +7", "", 7},
        {" 1025", msg::limitTooLarge(), 0},
        {" -3", msg::limitNotPositive(" -3"), 0},
        {" 10x", msg::limitNotPositive(" 10x"), 0},
        {" 10 ", msg::limitNotPositive(" 10 "), 0},
        {" 10.", msg::limitNotPositive(" 10."), 0},
        {" abc", msg::limitNotANumber(" abc"), 0},
        {" 99999999999", msg::limitNotANumber(" 99999999999"), 0},
    };
    for (const auto& c : cases) {
        ParseRun run;
        ASSERT_EQ(run.parse("#limit" + c.value + "\np(X) :- q(X).\nr(X) :- q(X)."), 0) << c.value;
        EXPECT_EQ(run.failed() ? run.error() : "", c.message) << c.value;
        if (c.message.empty()) {
            ASSERT_EQ(run.builder().getProgram().size(), 2u);
            EXPECT_TRUE(run.builder().getProgram()[0].hasLimit()) << c.value;
            EXPECT_EQ(run.builder().getProgram()[0].getLimit(), c.limit) << c.value;
            EXPECT_FALSE(run.builder().getProgram()[1].hasLimit()) << c.value;
        }
    }
}

TEST(BuilderTest, OrderByDirectives) {
    struct Case {
        std::string program;
        std::string message;
        std::vector<std::pair<uint8, uint64>> modifiers;
    };
    const uint8 asc = ColModifier::ASCENDING;
    const uint8 desc = ColModifier::DESCENDING;
    const std::vector<Case> cases = {
        {"#limit 5\n#order_by X desc, Y\np(X, Y) :- q(X, Y).", "", {{desc, 0}, {asc, 1}}},
        {"#LIMIT 5\n#Order_By Y DESCENDING\n#order_by X\np(X, Y) :- q(X, Y).", "", {{desc, 1}, {asc, 0}}},
        {"#limit 5\n#order_by X DESC.\np(X, Y) :- q(X, Y).", "", {{desc, 0}}},
        {"#limit 5\n#order_by X\np(X, Y, X) :- q(X, Y).", "", {{asc, 2}}},
        // Facts in between leave the directives pending for the next rule.
        {"#limit 5\n#order_by Y\nf(1).\np(X, Y) :- q(X, Y).", "", {{asc, 1}}},
        {"#limit 5\n#order_by X.\np(X, Y) :- q(X, Y).", msg::orderVariableNotInHead("X."), {}},
        {"#limit 5\n#order_by Z\np(X, Y) :- q(X, Y).", msg::orderVariableNotInHead("Z"), {}},
        {"#order_by X\np(X, Y) :- q(X, Y).", msg::ORDER_WITHOUT_LIMIT, {}},
        {"#limit 5\n#order_by X\n&write_csv('o.csv';;X) :- q(X, Y).", msg::ORDER_NEEDS_CLASSICAL_HEAD, {}},
        {"# limit 5\np(X) :- q(X).", msg::EMPTY_DIRECTIVE, {}},
    };
    for (const auto& c : cases) {
        ParseRun run;
        ASSERT_EQ(run.parse(c.program), 0) << c.program;
        EXPECT_EQ(run.failed() ? run.error() : "", c.message) << c.program;
        if (!c.message.empty()) {
            continue;
        }
        ASSERT_EQ(run.builder().getProgram().size(), 1u) << c.program;
        std::vector<std::pair<uint8, uint64>> modifiers;
        for (const ColModifier& modifier : run.builder().getProgram()[0].getModifiers()) {
            modifiers.emplace_back(modifier.orderKind, modifier.column);
        }
        EXPECT_EQ(modifiers, c.modifiers) << c.program;
    }
    // An ordering applies to the next rule only.
    ParseRun run;
    ASSERT_EQ(run.parse("#limit 5\n#order_by X\np(X) :- q(X).\nr(X) :- q(X)."), 0);
    EXPECT_TRUE(run.builder().getProgram()[1].getModifiers().empty());
    // A modifier that is neither ascending nor descending raises.
    ParseRun bad;
    EXPECT_THROW(bad.parse("#limit 5\n#order_by X down\np(X) :- q(X)."), NotImplementedException);
}

TEST(BuilderTest, FailureReachesTheCallerWithItsDetail) {
    struct Case {
        std::string program;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"p(X) :- q(Y).", std::string(msg::ABORT_UNSAFE_RULE) + "\n--> Safety Error: p(X) :- q(Y)."},
        {"#limit 2000\np(X) :- q(X).", std::string(msg::ABORT_UNSAFE_RULE) + "\n" + msg::limitTooLarge()},
        {"p(X) :- q(X)", std::string(msg::ABORT_PARSER_ERRORS) +
                             "\n<string>: line 1 : syntax error, unexpected $end, expecting DOT"},
    };
    for (const auto& c : cases) {
        ParseRun run;
        const int result = run.parse(c.program);
        try {
            run.director.raiseOnFailure(result);
            ADD_FAILURE() << "no error raised for " << c.program;
        } catch (const ParsingException& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.program;
        }
    }
    ParseRun run;
    EXPECT_NO_THROW(run.director.raiseOnFailure(run.parse("p(X) :- q(X).")));
}
