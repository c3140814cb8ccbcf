#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/exception.hpp"
#include "parser_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

// Records the Datalog parse events by name, with their arguments, and builds nothing.
class RecordingBuilder : public ParserInputBuilder {
public:
    using ParserInputBuilder::ParserInputBuilder;
    std::vector<std::string> events;

#define RECORD(name)                                                                                                   \
    void name() override { events.push_back(#name); }
#define RECORD_TEXT(name)                                                                                              \
    void name(const char* text) override { events.push_back(std::string(#name " ") + text); }
#define RECORD_FLAG(name)                                                                                              \
    void name(bool flag) override { events.push_back(std::string(#name " ") + (flag ? "true" : "false")); }

    RECORD(onRule)
    RECORD(onConstraint)
    RECORD(onWeakConstraint)
    RECORD(onQuery)
    RECORD(onHeadAtom)
    RECORD(onHead)
    RECORD(onBodyLiteral)
    RECORD(onBody)
    RECORD(onExistentialAtom)
    RECORD(onEqualOperator)
    RECORD(onUnequalOperator)
    RECORD(onLessOperator)
    RECORD(onLessOrEqualOperator)
    RECORD(onGreaterOperator)
    RECORD(onGreaterOrEqualOperator)
    RECORD(onNullTerm)
    RECORD(onUnknownVariable)
    RECORD(onHeadTailList)
    RECORD(onTermDash)
    RECORD(onTermParams)
    RECORD(onChoiceLowerGuard)
    RECORD(onChoiceUpperGuard)
    RECORD(onChoiceElementAtom)
    RECORD(onChoiceElementLiteral)
    RECORD(onChoiceElement)
    RECORD(onChoiceAtom)
    RECORD(onBuiltinAtom)
    RECORD(onBuiltinOrList)
    RECORD(onAggregateLowerGuard)
    RECORD(onAggregateUpperGuard)
    RECORD(onAggregateUnknownVariable)
    RECORD(onAggregateNafLiteral)
    RECORD(onAggregateElement)
    RECORD(onAggregateGroupSemicolon)
    RECORD(onMultiAggregateAssignment)
    RECORD(onSemicolon)
    RECORD(onNamedParameter)
    RECORD(onEnd)
    RECORD_TEXT(onPredicateName)
    RECORD_TEXT(onExistentialVariable)
    RECORD_TEXT(onTerm)
    RECORD_TEXT(onAggregateFunction)
    RECORD_TEXT(onAggregateVariableTerm)
    RECORD_TEXT(onMultiAssignVariable)
    RECORD_TEXT(onExternalPredicateName)
    RECORD_FLAG(onNafLiteral)
    RECORD_FLAG(onAtom)
    RECORD_FLAG(onIsNullPredicate)
    RECORD_FLAG(onAggregate)
    RECORD_FLAG(onExtAtom)
#undef RECORD
#undef RECORD_TEXT
#undef RECORD_FLAG

    void onDirective(const char* name, const char* value) override {
        events.push_back(std::string("onDirective ") + name + "|" + value);
    }
    void onListTerm(int64 size) override { events.push_back("onListTerm " + std::to_string(size)); }
    void onTermRange(const char* low, const char* high) override {
        events.push_back(std::string("onTermRange ") + low + " " + high);
    }
    void onArithmeticOperation(char op) override { events.push_back(std::string("onArithmeticOperation ") + op); }
    void onWeightAtLevels(int64 weight, int64 level, int64 terms) override {
        events.push_back("onWeightAtLevels " + std::to_string(weight) + std::to_string(level) + std::to_string(terms));
    }
    void onAggregateGroundTerm(const char* text, bool minus) override {
        events.push_back(std::string("onAggregateGroundTerm ") + text + (minus ? " -" : ""));
    }
    void onAggregateFunctionalTerm(const char* name, int64 arity) override {
        events.push_back(std::string("onAggregateFunctionalTerm ") + name + "/" + std::to_string(arity));
    }
};

struct RecordedParse {
    int result;
    std::vector<std::string> events;
};

RecordedParse record(const std::string& text) {
    ParseRun run;
    auto builder = std::make_shared<RecordingBuilder>(run.context);
    run.director.configureBuilder(builder);
    const int result = run.parse(text);
    return {result, builder->events};
}

// The message of the first error a parse reports.
std::string firstError(const std::string& text) {
    LogCapture log;
    ParseRun run;
    run.parse(text);
    const auto lines = log.errorLines();
    return lines.size() < 2 ? "" : lines[1];
}

using Events = std::vector<std::string>;

} // namespace

TEST(GrammarTest, EventSequences) {
    struct Case {
        std::string text;
        Events events;
    };
    const std::vector<Case> cases = {
        {"p(X, a).",
         {"onTerm X", "onTerm a", "onPredicateName p", "onAtom false", "onHeadAtom", "onHead", "onRule", "onEnd"}},
        {"p :- q(X), not r(X).",
         {"onPredicateName p", "onAtom false", "onHeadAtom", "onHead", "onTerm X", "onPredicateName q",
          "onAtom false", "onNafLiteral false", "onBodyLiteral", "onTerm X", "onPredicateName r", "onAtom false",
          "onNafLiteral true", "onBodyLiteral", "onBody", "onRule", "onEnd"}},
        {":- q(X), X != 1.",
         {"onTerm X", "onPredicateName q", "onAtom false", "onNafLiteral false", "onBodyLiteral", "onTerm X",
          "onUnequalOperator", "onTerm 1", "onBuiltinAtom", "onBuiltinOrList", "onNafLiteral false",
          "onBodyLiteral", "onBody", "onConstraint", "onEnd"}},
        {"p(X)?", {"onTerm X", "onPredicateName p", "onAtom false", "onQuery", "onEnd"}},
        {"#limit 3\np(1).",
         {"onDirective #limit| 3", "onTerm 1", "onPredicateName p", "onAtom false", "onHeadAtom", "onHead", "onRule",
          "onEnd"}},
    };
    for (const auto& c : cases) {
        const auto parsed = record(c.text);
        EXPECT_EQ(parsed.result, 0) << c.text;
        EXPECT_EQ(parsed.events, c.events) << c.text;
    }
}

TEST(GrammarTest, BodyLiteralEvents) {
    // Only the events of the one body literal after "p :- ", up to its onBodyLiteral.
    struct Case {
        std::string literal;
        Events events;
    };
    const std::vector<Case> cases = {
        {"X = Y + 1 * 2",
         {"onTerm X", "onEqualOperator", "onTerm Y", "onTerm 1", "onTerm 2", "onArithmeticOperation *",
          "onArithmeticOperation +", "onBuiltinAtom", "onBuiltinOrList", "onNafLiteral false"}},
        {"X = (Y - 1) / Z",
         {"onTerm X", "onEqualOperator", "onTerm Y", "onTerm 1", "onArithmeticOperation -", "onTermParams", "onTerm Z",
          "onArithmeticOperation /", "onBuiltinAtom"}},
        {"X = -(Y + 1)",
         {"onTerm X", "onEqualOperator", "onTerm Y", "onTerm 1", "onArithmeticOperation +", "onTermParams",
          "onTermDash", "onBuiltinAtom"}},
        {"X < 3 OR X >= 5 OR X is not null",
         {"onTerm X", "onLessOperator", "onTerm 3", "onBuiltinAtom", "onTerm X", "onGreaterOrEqualOperator",
          "onTerm 5", "onBuiltinAtom", "onTerm X", "onIsNullPredicate true", "onBuiltinOrList", "onNafLiteral false"}},
        {"X = 1..5", {"onTerm X", "onEqualOperator", "onTermRange 1 5", "onBuiltinAtom"}},
        {"S = #sum{V, G; G : q(V, G), V > 0}",
         {"onTerm S", "onEqualOperator", "onAggregateLowerGuard", "onAggregateFunction #sum",
          "onAggregateVariableTerm V", "onAggregateVariableTerm G", "onAggregateGroupSemicolon",
          "onAggregateVariableTerm G", "onTerm V", "onTerm G", "onPredicateName q", "onAtom false",
          "onNafLiteral false", "onAggregateNafLiteral", "onTerm V", "onGreaterOperator", "onTerm 0",
          "onBuiltinAtom", "onBuiltinOrList", "onNafLiteral false", "onAggregateNafLiteral", "onAggregateElement",
          "onAggregate false"}},
        {"1 < #count{#ID, -3, a : q(_)} <= N",
         {"onTerm 1", "onLessOperator", "onAggregateLowerGuard", "onAggregateFunction #count",
          "onAggregateVariableTerm #ID", "onAggregateGroundTerm 3 -", "onAggregateGroundTerm a", "onUnknownVariable",
          "onPredicateName q", "onAtom false", "onNafLiteral false", "onAggregateNafLiteral", "onAggregateElement",
          "onLessOrEqualOperator", "onTerm N", "onAggregateUpperGuard", "onAggregate false"}},
        {"(S, N, M) = #[sum, count, max]{V : t(V)}",
         {"onMultiAssignVariable S", "onMultiAssignVariable N", "onMultiAssignVariable M", "onAggregateFunction sum",
          "onAggregateFunction count", "onAggregateFunction max", "onAggregateVariableTerm V", "onTerm V",
          "onPredicateName t", "onAtom false", "onNafLiteral false", "onAggregateNafLiteral", "onAggregateElement",
          "onMultiAggregateAssignment"}},
        {"&read_csv('f.csv', 2; header=true, sep=';'; A, B)",
         {"onTerm 'f.csv'", "onTerm 2", "onSemicolon", "onTerm header", "onTerm true", "onNamedParameter",
          "onTerm sep", "onTerm ';'", "onNamedParameter", "onSemicolon", "onTerm A", "onTerm B",
          "onExternalPredicateName read_csv", "onExtAtom false"}},
        {"not &f(;;X)", {"onSemicolon", "onSemicolon", "onTerm X", "onExternalPredicateName f", "onExtAtom true"}},
        {"not -q(X)", {"onTerm X", "onPredicateName q", "onAtom true", "onNafLiteral true"}},
    };
    for (const auto& c : cases) {
        const auto parsed = record("p :- " + c.literal + ".");
        ASSERT_EQ(parsed.result, 0) << c.literal;
        // Skip the head's events and compare from the first body event on.
        Events body(parsed.events.begin() + 4, parsed.events.end());
        Events expected = c.events;
        ASSERT_LE(expected.size(), body.size()) << c.literal;
        body.resize(expected.size());
        EXPECT_EQ(body, expected) << c.literal;
    }
}

TEST(GrammarTest, HeadFormsTheEngineRefusesStillParse) {
    struct Case {
        std::string text;
        std::string marker;
    };
    const std::vector<Case> cases = {
        {"p(X) | q(X) :- r(X).", "onHeadAtom"},
        {"{p(X) : q(X)} :- r(X).", "onChoiceAtom"},
        {"1 < {p(X); q(X)} < 3 :- r(X).", "onChoiceUpperGuard"},
        {":~ p(X). [1@2, X]", "onWeightAtLevels 111"},
        {":~ p(X). [1, X, Y]", "onWeightAtLevels 003"},
        {"p([1 | T]) :- q(T).", "onListTerm 2"},
        {"p([]) :- q(T).", "onListTerm 0"},
        {"\\E X, Y p(X, Y) :- q(a).", "onExistentialVariable Y"},
        {"&write_csv('o.csv';;X) :- p(X).", "onExtAtom false"},
        {"p(C) :- C = #count{f(X, Y) : q(X, Y)}.", "onAggregateFunctionalTerm f/2"},
    };
    for (const auto& c : cases) {
        const auto parsed = record(c.text);
        EXPECT_EQ(parsed.result, 0) << c.text;
        EXPECT_NE(std::find(parsed.events.begin(), parsed.events.end(), c.marker), parsed.events.end()) << c.text;
    }
}

TEST(GrammarTest, SyntaxErrorMessages) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"p(X) :- q(X)", "syntax error, unexpected $end, expecting DOT"},
        {"p(X)", "syntax error, unexpected $end, expecting DOT or CONS"},
        {"", "syntax error, unexpected $end"},
        {"% only a comment\n", "syntax error, unexpected $end"},
        {"p(X :- q.", "syntax error, unexpected CONS, expecting PARAM_CLOSE or COMMA"},
        {"#limit\np(a).", "syntax error, unexpected NEWLINE, expecting DIRECTIVE_VALUE"},
        {"p(a). %@sql SELECT a FROM p", "syntax error, unexpected SQL_DIALECT, expecting $end"},
        {"p(a). q($).", "Lexical syntax error ($)"},
        {"%@sql SELECT a FROM p WHERE a = 1 and b = 2", "syntax error, unexpected SYMBOLIC_CONSTANT, expecting $end"},
        {"%@sql SELECT a FROM p WHERE a not in (1)", "syntax error, unexpected NAF"},
        {"%@sql SELECT a FROM p; SELECT b FROM q", "syntax error, unexpected SQL_SELECT, expecting $end"},
        {"p(" + std::string(12000, '(') + "1", "memory exhausted"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstError(c.text), c.message) << c.text;
    }
}

TEST(GrammarTest, SyntaxErrorStopsEvents) {
    const auto parsed = record("p(a). q(b) r(c).");
    EXPECT_EQ(parsed.result, -1);
    // The first fact completed; the error stops everything after it, onEnd included.
    const Events expected = {"onTerm a", "onPredicateName p", "onAtom false", "onHeadAtom", "onHead", "onRule",
                             "onTerm b", "onPredicateName q", "onAtom false", "onHeadAtom", "onHead"};
    EXPECT_EQ(parsed.events, expected);
}

TEST(GrammarTest, ErrorReportNamesLineAndPlacesCaret) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"p(X).\np(X) q.",
         {"<string>: line 2 : ", "syntax error, unexpected SYMBOLIC_CONSTANT, expecting DOT or CONS", "  p(X) q.",
          "       ^"}},
        {"q.\n\tp(X) :- ,.", {"<string>: line 2 : ", "syntax error, unexpected COMMA", "  \tp(X) :- ,.", "           ^"}},
        // A first line without line end is quoted from the text read so far.
        {"x y", {"<string>: line 1 : ", "syntax error, unexpected SYMBOLIC_CONSTANT", "  x y", "    ^"}},
        // Carriage returns never reach the quoted text; "%" in it is printed as it is.
        {"p('%s').\r\nq(\r\n", {"<string>: line 3 : ", "syntax error, unexpected $end", "  q(", "    ^"}},
        // After a string that spans lines, the error names the line it is really on.
        {"p('a\nb').\nq(.", {"<string>: line 3 : ", "syntax error, unexpected DOT", "  q(.", "    ^"}},
    };
    for (const auto& c : cases) {
        LogCapture log;
        ParseRun run;
        EXPECT_EQ(run.parse(c.text), -1) << c.text;
        EXPECT_EQ(log.errorLines(), c.lines) << c.text;
        EXPECT_EQ(run.director.getFirstError(), c.lines[0] + c.lines[1]) << c.text;
    }
}

TEST(GrammarTest, FilesAndStreams) {
    const std::string first = "/tmp/orvane_grammar_first.lp";
    {
        std::FILE* file = std::fopen(first.c_str(), "w");
        std::fputs("p(a).\n", file);
        std::fclose(file);
    }
    {
        LogCapture log;
        ParseRun run;
        EXPECT_EQ(run.director.parse(std::vector<std::string>{first, "/tmp/orvane_no_such_file.lp"}), -1);
        EXPECT_EQ(run.catalog.factTexts("p", 1), std::vector<std::string>{"p(a)"});
        const auto lines = log.errorLines();
        const std::vector<std::string> expected = {"/tmp/orvane_no_such_file.lp: line 0 : ", "Can't open input"};
        EXPECT_EQ(lines, expected);
    }
    {
        ParseRun run;
        EXPECT_THROW(run.director.parse(std::vector<std::string>{}), GenericException);
    }
    {
        ParseRun run;
        std::FILE* stream = std::fopen(first.c_str(), "r");
        EXPECT_EQ(run.director.parse("named", stream), 0);
        std::fclose(stream);
        EXPECT_EQ(run.catalog.factTexts("p", 1).size(), 1u);
    }
    std::remove(first.c_str());
}

TEST(GrammarTest, DirectorsParseConcurrently) {
    // Each director has its own scanner and parser state: parses on two threads do not mix.
    auto program = [](const std::string& name, int facts) {
        std::string text;
        for (int i = 0; i < facts; i++) {
            text += name + "(" + std::to_string(i) + ", '" + name + "').\n";
        }
        return text + name + "_out(X) :- " + name + "(X, Y).\n";
    };
    const std::string first = program("a", 20000);
    const std::string second = program("b", 20000) + "oops(";
    ParseRun runA;
    ParseRun runB;
    int resultA = 0;
    int resultB = 0;
    std::thread threadA([&] { resultA = runA.parse(first); });
    std::thread threadB([&] { resultB = runB.parse(second); });
    threadA.join();
    threadB.join();
    EXPECT_EQ(resultA, 0);
    EXPECT_EQ(runA.catalog.facts("a", 2).size(), 20000u);
    EXPECT_EQ(runA.ruleTexts(), std::vector<std::string>{"a_out(X) :- a(X,Y)."});
    EXPECT_EQ(resultB, -1);
    EXPECT_EQ(runB.catalog.facts("b", 2).size(), 20000u);
    EXPECT_EQ(runB.director.getFirstError(), "<string>: line 20002 : syntax error, unexpected $end");
}

TEST(GrammarTest, StandardInputIsNamedStdin) {
    const std::string path = "/tmp/orvane_grammar_stdin.lp";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("p(a).\nq(", file);
        std::fclose(file);
    }
    const int saved = ::dup(0);
    const int input = ::open(path.c_str(), O_RDONLY);
    ::dup2(input, 0);
    ::close(input);
    std::clearerr(stdin);
    {
        LogCapture log;
        ParseRun run;
        EXPECT_THROW(run.director.parse(std::vector<std::string>{"--"}), ParsingException);
        const auto lines = log.errorLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "STDIN: line 2 : ");
        EXPECT_EQ(run.catalog.factTexts("p", 1), std::vector<std::string>{"p(a)"});
    }
    ::dup2(saved, 0);
    ::close(saved);
    std::clearerr(stdin);
    std::remove(path.c_str());
}
