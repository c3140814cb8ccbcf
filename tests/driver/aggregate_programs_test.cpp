#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver_runner.hpp"

namespace orvane::driver_test {
namespace {

using Lines = std::vector<std::string>;

struct AggregateCase {
    const char* name;
    std::string program;
    // In any order.
    Lines out;
    // A line standard error must hold; empty for a run that must report nothing.
    std::string errLine;
    int exitCode;
};

const std::string GROUPS = "p(a,1). p(a,2). p(b,5). p(b,5). p(c,3). p(c,4). p(c,6).\nq(a). q(b). q(c). q(d).\n";
const std::string GRAPH = "e(1,2). e(2,3). e(3,1). e(3,4). e(5,5).\n"
                          "path(X,Y) :- e(X,Y).\npath(X,Y) :- path(X,Z), e(Z,Y).\n";

const std::vector<AggregateCase>& cases() {
    static const std::vector<AggregateCase> table = {
        // Duplicate facts collapse: p(b,5) counts once.
        {"GroupedAndGlobalIntegers",
         GROUPS + "s(G,S) :- q(G), S = #sum{X : p(G,X)}.\nt(S) :- S = #sum{X : p(G,X)}.\n"
                  "c(C) :- C = #count{G, X : p(G,X)}.\ns(G,S)?\nt(S)?\nc(C)?\n",
         {"s(\"a\",3).", "s(\"b\",5).", "s(\"c\",13).", "t(21).", "c(6)."},
         "",
         0},
        // With #ID every derivation of the body counts, duplicates included.
        {"IdentifierKeepsDuplicates",
         GROUPS + "b(G,S,C) :- q(G), S = #sum{X, #ID : p(G,X)}, C = #count{X, #ID : p(G,X)}.\nb(G,S,C)?\n",
         {"b(\"a\",3,2).", "b(\"b\",10,2).", "b(\"c\",13,3)."},
         "",
         0},
        {"GuardsKeepTheGroupsInRange",
         GROUPS + "big(G) :- q(G), 2 < #count{X : p(G,X)} <= 10.\nsmall(G) :- q(G), #count{X : p(G,X)} < 3.\n"
                  "big(G)?\nsmall(G)?\n",
         {"big(\"c\").", "small(\"a\").", "small(\"b\")."},
         "",
         0},
        {"MultiAssignmentAndSharedInputs",
         GROUPS + "ms(G,S,N) :- q(G), (S,N) = #[sum,count]{X, X : p(G,X)}.\n"
                  "mm(G,L,H,A) :- q(G), L = #min{X : p(G,X)}, H = #max{X : p(G,X)}, A = #avg{X : p(G,X)}.\n"
                  "ms(G,S,N)?\nmm(G,L,H,A)?\n",
         {"ms(\"a\",3,2).", "ms(\"b\",5,1).", "ms(\"c\",13,3).", "mm(\"a\",1,2,1.500000).", "mm(\"b\",5,5,5.000000).",
          "mm(\"c\",3,6,4.333333)."},
         "",
         0},
        // Explicit groups produce their groups themselves: the aggregate is the row source.
        {"ExplicitGroups",
         GROUPS + "eg(G,S) :- S = #sum{X ; G : p(G,X)}.\nen(G,N) :- q(H), H == a, N = #count{X ; G : p(G,X)}.\n"
                  "eg(G,S)?\nen(G,N)?\n",
         {"eg(\"a\",3).", "eg(\"b\",5).", "eg(\"c\",13).", "en(\"a\",2).", "en(\"b\",1).", "en(\"c\",3)."},
         "",
         0},
        {"FloatsAndStrings",
         "f(a,1.5). f(a,2.25). f(b,-0.5).\nw(a,\"pear\"). w(a,\"apple\"). w(b,\"fig\").\n"
         "fs(G,S,M,X) :- f(G,_), S = #sum{V : f(G,V)}, M = #min{V : f(G,V)}, X = #max{V : f(G,V)}.\n"
         "ws(G,L,H) :- w(G,_), L = #min{S : w(G,S)}, H = #max{S : w(G,S)}.\nfs(A,B,C,D)?\nws(A,B,C)?\n",
         {"fs(\"a\",3.750000,1.500000,2.250000).", "fs(\"a\",3.750000,1.500000,2.250000).",
          "fs(\"b\",-0.500000,-0.500000,-0.500000).", "ws(\"a\",\"apple\",\"pear\").",
          "ws(\"a\",\"apple\",\"pear\").", "ws(\"b\",\"fig\",\"fig\")."},
         "",
         0},
        // NULL values are left out; a group of NULL values only sums to NULL and counts 0.
        {"NullValuesAreIgnored",
         "n(1,NULL). n(1,3). n(2,NULL).\nns(G,S,C) :- n(G,_), S = #sum{V : n(G,V)}, C = #count{V : n(G,V)}.\n"
         "ns(G,S,C)?\n",
         {"ns(1,3,1).", "ns(1,3,1).", "ns(2,NULL,0)."},
         "",
         0},
        // No input row: no group, so neither the global nor a grouped aggregate derives anything.
        {"EmptyInputDerivesNothing",
         "n(1,2). q(1).\ne(X) :- n(X, 99).\nc(C) :- C = #count{X : e(X)}.\nd(G,C) :- q(G), C = #count{G : e(G)}.\n"
         "c(C)?\nd(G,C)?\n",
         {},
         "",
         0},
        {"AggregatesOverRecursiveResults",
         GRAPH + "reach(X,C) :- e(X,_), C = #count{Y : path(X,Y)}.\ntot(C) :- C = #count{X, Y : path(X,Y)}.\n"
                 "reach(X,C)?\ntot(C)?\n",
         {"reach(1,4).", "reach(2,4).", "reach(3,4).", "reach(3,4).", "reach(5,1).", "tot(13)."},
         "",
         0},
        {"RecursionThroughAnAggregateIsRefused",
         "q(1).\np(X) :- q(X), C = #count{Y : p(Y)}, C > 1.\np(X)?\n",
         {},
         "Error not implemented: Unstratified predicates currently not supported :(",
         1},
        {"ExplicitGroupsBesideSharedVariablesAreRefused",
         "q(1). r(1,2,1).\np(G,S) :- q(Z), S = #sum{X ; G : r(G,X,Z)}.\np(X,Y)?\n",
         {},
         "Error during parsing: Cannot use explicit group terms when there are shared variables between the rule "
         "body and aggregate body. Either use explicit groups without shared variables, or use inferred groups (no "
         "semicolon syntax).",
         1},
    };
    return table;
}

class AggregateProgramTest : public ::testing::TestWithParam<AggregateCase> {};

TEST_P(AggregateProgramTest, PrintsTheExpectedRowsAndErrors) {
    const AggregateCase& c = GetParam();
    const DriverResult result = runDriver(c.program, "-t 4");
    Lines expected = c.out;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.sortedOutLines(), expected) << result.err;
    if (c.errLine.empty()) {
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_TRUE(result.errHasLine(c.errLine)) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, AggregateProgramTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<AggregateCase>& info) { return std::string(info.param.name); });

// Around 4096 groups the aggregate table changes shape (one collapsed table or partitions
// read in place) and its scan needs a second task: every group must be read exactly once,
// whether the aggregate is the rule's source (explicit groups) or looked up by each row.
TEST(AggregateGroupCountTest, EveryGroupIsReadOnce) {
    for (int groups : {4095, 4096, 5000}) {
        std::string program;
        for (int i = 0; i < 5000; i++) {
            program += "g(" + std::to_string(i) + "). ";
        }
        const std::string n = std::to_string(groups);
        program += "\ne(X,Y) :- g(X), Y = X * 3.\ne(X,Y) :- g(X), Y = X + 1.\n"
                   "s(X,S) :- S = #sum{Y ; X : e(X,Y), X < " + n + "}.\n"
                   "p(X,S) :- g(X), S = #sum{Y : e(X,Y), X < " + n + "}.\n"
                   "ts(T,M) :- T = #count{X : s(X,S)}, M = #sum{S : s(X,S)}.\n"
                   "tp(T,M) :- T = #count{X : p(X,S)}, M = #sum{S : p(X,S)}.\nts(T,M)?\ntp(T,M)?\n";
        int64_t total = 0;
        for (int x = 0; x < groups; x++) {
            total += 4 * x + 1;
        }
        const std::string row = "(" + n + "," + std::to_string(total) + ").";
        const DriverResult result = runDriver(program, "-t 8");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.sortedOutLines(), (Lines{"tp" + row, "ts" + row})) << groups << " groups";
    }
}

} // namespace
} // namespace orvane::driver_test
