#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_runner.hpp"
#include "engine/facade/facade_messages.hpp"

namespace orvane::driver_test {
namespace {

using Lines = std::vector<std::string>;

struct Case {
    const char* name;
    std::string program;
    std::string flags;
    Lines sortedOut;
    // A line standard error must hold; empty for a run that must report nothing.
    std::string errLine;
    int exitCode;
};

const std::string GRAPH = "e(1,2). e(2,3). e(3,1). e(3,4). e(5,5).\n";
// Every pair joined by a path in GRAPH: 1, 2 and 3 reach 1 to 4, and 5 reaches itself.
const Lines CLOSURE = {"p(1,1).", "p(1,2).", "p(1,3).", "p(1,4).", "p(2,1).", "p(2,2).", "p(2,3).",
                       "p(2,4).", "p(3,1).", "p(3,2).", "p(3,3).", "p(3,4).", "p(5,5)."};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"FactsOfEveryLiteralType",
         "t(1,300,70000,5000000000,-5,-300,2.5,abc,\"Two words\").\nt(A,B,C,D,E,F,G,H,I)?\n",
         "",
         {"t(1,300,70000,5000000000,-5,-300,2.500000,\"abc\",\"Two words\")."},
         "",
         0},
        {"RulesCarryEveryLiteralType",
         "t(1,300,70000,5000000000,-5,-300,2.5,abc,\"Two words\").\n"
         "c(A,B,C,D,E,F,G,H,I) :- t(A,B,C,D,E,F,G,H,I).\nc(A,B,C,D,E,F,G,H,I)?\n",
         "",
         {"c(1,300,70000,5000000000,-5,-300,2.500000,\"abc\",\"Two words\")."},
         "",
         0},
        {"NullAndNegativeValues",
         "n(1,NULL,-2.5). n(2,3,0.25).\nm(A,B,C) :- n(A,B,C).\nm(A,B,C)?\nn(A,B,C)?\n",
         "",
         {"m(1,NULL,-2.500000).", "m(2,3,0.250000).", "n(1,NULL,-2.500000).", "n(2,3,0.250000)."},
         "",
         0},
        {"BagSemanticsKeepDuplicates",
         "e(1). e(1). e(2).\np(X) :- e(X).\np(X) :- e(X).\np(X)?\n",
         "",
         {"p(1).", "p(1).", "p(1).", "p(1).", "p(2).", "p(2)."},
         "",
         0},
        {"DistinctFlagGivesSets",
         "e(1). e(1). e(2).\np(X) :- e(X).\np(X) :- e(X).\np(X)?\n",
         "-d",
         {"p(1).", "p(2)."},
         "",
         0},
        {"OnlyQueriedPredicatesArePrinted", "e(1).\np(X) :- e(X).\n", "", {}, "", 0},
        {"PrintAllPrintsEveryPredicate", "e(1).\np(X) :- e(X).\n", "-a", {"e(1).", "p(1)."}, "", 0},
        {"LeftLinearClosureWithCycles", GRAPH + "p(X,Y) :- e(X,Y).\np(X,Z) :- p(X,Y), e(Y,Z).\np(X,Y)?\n", "", CLOSURE,
         "", 0},
        {"RightLinearClosureWithCycles", GRAPH + "p(X,Y) :- e(X,Y).\np(X,Z) :- e(X,Y), p(Y,Z).\np(X,Y)?\n", "", CLOSURE,
         "", 0},
        {"NonLinearClosureWithCycles", GRAPH + "p(X,Y) :- e(X,Y).\np(X,Z) :- p(X,Y), p(Y,Z).\np(X,Y)?\n", "-t 3",
         CLOSURE, "", 0},
        {"LeftAndRightRulesForOneHead",
         GRAPH + "p(X,Y) :- e(X,Y).\np(X,Z) :- p(X,Y), e(Y,Z).\np(X,Z) :- e(X,Y), p(Y,Z).\np(X,Y)?\n", "-t 1", CLOSURE,
         "", 0},
        {"MutualRecursion",
         "n(0). s(0,1). s(1,2). s(2,3). s(3,4). s(4,5). s(5,6).\n"
         "even(X) :- n(X).\nodd(Y) :- even(X), s(X,Y).\neven(Y) :- odd(X), s(X,Y).\neven(X)?\nodd(X)?\n",
         "",
         {"even(0).", "even(2).", "even(4).", "even(6).", "odd(1).", "odd(3).", "odd(5)."},
         "",
         0},
        {"StratifiedNegation",
         "node(1). node(2). node(3). node(4). e(1,2). e(2,3).\n"
         "reach(X) :- e(1,X).\nreach(Y) :- reach(X), e(X,Y).\nlost(X) :- node(X), not reach(X).\nlost(X)?\n",
         "",
         {"lost(1).", "lost(4)."},
         "",
         0},
        {"ComparisonsAndOrLists",
         "v(1). v(2). v(3). v(4). v(5). w(a). w(b).\n"
         "a(X) :- v(X), X > 2, X != 4.\nb(X) :- v(X), X < 2 OR X >= 5.\nc(X) :- w(X), X = \"b\".\n"
         "a(X)?\nb(X)?\nc(X)?\n",
         "",
         {"a(3).", "a(5).", "b(1).", "b(5).", "c(\"b\")."},
         "",
         0},
        {"ArithmeticAssignments",
         "v(1). v(2). v(3).\nd(X,Y) :- v(X), Y = X * 2 + 1.\nd(X,Y)?\n",
         "",
         {"d(1,3).", "d(2,5).", "d(3,7)."},
         "",
         0},
        {"CrossProducts",
         "a(1). a(2). b(x). b(y).\nc(X,Y) :- a(X), b(Y).\nc(X,Y)?\n",
         "",
         {"c(1,\"x\").", "c(1,\"y\").", "c(2,\"x\").", "c(2,\"y\")."},
         "",
         0},
        {"PrintProgramOnly",
         "e(1,2).\np(X,Y) :- e(X,Y), X < Y.\np(X,Y)?\n",
         "--print-program",
         {"p(X,Y) :- e(X,Y),X < Y."},
         "",
         0},
        {"SyntaxError", "e(1).\np(X :- e(X).\n", "", {}, "Error during parsing: aborting due to parser errors.", 1},
        {"UnsafeRule", "e(1).\np(X) :- e(Y).\n", "", {}, "Error during parsing: aborting due to unsafe rule.", 1},
        {"UnstratifiedNegation",
         "e(1).\na(X) :- e(X), not b(X).\nb(X) :- e(X), not a(X).\na(X)?\n",
         "",
         {},
         "Error not implemented: Unstratified predicates currently not supported :(",
         1},
        {"Constraint",
         "e(1).\np(X) :- e(X).\n:- p(X).\np(X)?\n",
         "",
         {},
         "Error not implemented: Constraints rules currently not supported :(",
         1},
        {"MultiHeadRule",
         "e(1).\na(X) | b(X) :- e(X).\na(X)?\n",
         "",
         {},
         "Error: disjunctive heads are not supported.",
         1},
        {"WorkerFailure", "w(a).\nr(X) :- w(X), X > 2.\nr(X)?\n", "-t 4", {},
         "Error not implemented: Unimplemented type for select operation!", 1},
        {"ZeroThreads", "e(1).\n", "-t 0", {}, "--threads: " + facade_messages::threadCountOutOfRange(), 105},
        {"NegativeThreads", "e(1).\n", "-t -1", {}, "--threads: " + facade_messages::threadCountOutOfRange(), 105},
    };
    return table;
}

class DriverTest : public ::testing::TestWithParam<Case> {};

TEST_P(DriverTest, PrintsTheExpectedRowsAndErrors) {
    const Case& c = GetParam();
    const DriverResult result = runDriver(c.program, c.flags);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.sortedOutLines(), c.sortedOut) << result.err;
    if (c.errLine.empty()) {
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_TRUE(result.errHasLine(c.errLine)) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, DriverTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Characters, not bytes: the box-drawing characters are three bytes each.
uint64_t displayWidth(const std::string& line) {
    uint64_t width = 0;
    for (unsigned char byte : line) {
        width += (byte & 0xC0) != 0x80;
    }
    return width;
}

TEST(DriverReportTest, ProfilingReportHoldsOneTablePerPhysicalRuleAndIteration) {
    const DriverResult result = runDriver(GRAPH + "p(X,Y) :- e(X,Y).\np(X,Z) :- p(X,Y), e(Y,Z).\np(X,Y)?\n", "-r");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.sortedOutLines(), CLOSURE);
    // Two line ends, the profiling text, a line end, the empty function report and a line end.
    ASSERT_EQ(result.err.substr(0, 2), "\n\n");
    ASSERT_GE(result.err.size(), 4u);
    EXPECT_EQ(result.err.substr(result.err.size() - 3), "\n\n\n");

    uint64_t exitHeadings = 0;
    uint64_t lastIteration = 0;
    uint64_t tables = 0;
    // Each row of the closure enters the delta exactly once, so the delta scans of all
    // iterations together read every row once: figures of one iteration never carry over.
    bool inDeltaRule = false;
    uint64_t deltaRowsRead = 0;
    const std::string scanLine = "│ PHYSICAL_CHUNK_SCAN";
    for (const std::string& line : result.errLines()) {
        if (line.rfind("Rule: ", 0) == 0) {
            exitHeadings++;
            inDeltaRule = false;
        } else if (line.rfind("Rule (iter ", 0) == 0) {
            lastIteration = std::stoull(line.substr(11));
            EXPECT_NE(line.find("): "), std::string::npos) << line;
            inDeltaRule = line.find("DELTA") != std::string::npos;
        } else if (line.rfind("┌", 0) == 0) {
            tables++;
        } else if (inDeltaRule && line.rfind(scanLine, 0) == 0) {
            const std::string cells = line.substr(line.find("│", scanLine.size()) + std::string("│").size());
            deltaRowsRead += std::stoull(cells);
        }
        if (line.rfind("│", 0) == 0 || line.rfind("├", 0) == 0 || line.rfind("┌", 0) == 0 || line.rfind("└", 0) == 0) {
            EXPECT_EQ(displayWidth(line), 89u) << line;
        }
    }
    EXPECT_GE(exitHeadings, 1u);
    // The longest path has 4 edges; further rounds find nothing new and end the loop.
    EXPECT_GE(lastIteration, 2u);
    EXPECT_TRUE(
        result.errHasLine("│ Operator                          │          Rows │      Time │  Finalize │   Combine │"))
        << result.err;
    EXPECT_NE(result.err.find("│ Total CPU time: "), std::string::npos);
    EXPECT_GT(tables, exitHeadings);
    EXPECT_EQ(deltaRowsRead, CLOSURE.size());
}

TEST(DriverReportTest, AnInterruptStopsARunThatNeverEnds) {
    const DriverResult result = runDriverInterrupted("n(0).\nn(Y) :- n(X), Y = X + 1.\nn(X)?\n", "-t 4", "0.5");
    EXPECT_EQ(result.exitCode, facade_messages::INTERRUPTED_EXIT_CODE) << result.err;
    EXPECT_TRUE(result.errHasLine("Interrupted: the run was cancelled")) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(DriverReportTest, HelpPrintsTheFlagsAndRunsNothing) {
    const DriverResult result = runDriver("e(1).\ne(X)?\n", "-h");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("--print-profiling"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("e(1)."), std::string::npos);
}

} // namespace
} // namespace orvane::driver_test
