#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "driver_runner.hpp"

namespace orvane::driver_test {
namespace {

using Lines = std::vector<std::string>;
using Key = std::optional<int>;

std::string keyText(const Key& key) { return key ? std::to_string(*key) : "NULL"; }

struct Comparison {
    const char* head;
    // The comparison as written in the rule, X from p and Y from q.
    const char* written;
    std::function<bool(int, int)> holds;
};

// Every order comparison between a pipeline value X and a stored value Y, written with the
// stored variable on either side, checked against a nested loop over the same facts. NULL
// keys match nothing; each rule must run as a sort-merge join, not as a filter.
TEST(InequalityTopNProgramsTest, InequalityJoinsAgreeWithNestedLoop) {
    const uint32 seed = 1217;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> keyOf(-300, 300);
    auto randomKey = [&]() { return random() % 20 == 0 ? Key() : Key(keyOf(random)); };
    // Both key columns hold -300 and 300, so that both get the same type.
    std::vector<Key> pKeys = {-300, 300};
    std::vector<Key> qKeys = {-300, 300};
    while (pKeys.size() < 30) {
        pKeys.push_back(randomKey());
    }
    while (qKeys.size() < 5000) {
        qKeys.push_back(randomKey());
    }
    std::string program;
    for (uint64_t i = 0; i < pKeys.size(); i++) {
        program += "p(" + keyText(pKeys[i]) + "," + std::to_string(i) + ").\n";
    }
    for (uint64_t i = 0; i < qKeys.size(); i++) {
        program += "q(" + keyText(qKeys[i]) + "," + std::to_string(i) + ").\n";
    }
    const std::vector<Comparison> comparisons = {
        {"lt", "X < Y", [](int x, int y) { return x < y; }},   {"ltf", "Y > X", [](int x, int y) { return x < y; }},
        {"gt", "X > Y", [](int x, int y) { return x > y; }},   {"gtf", "Y < X", [](int x, int y) { return x > y; }},
        {"le", "X <= Y", [](int x, int y) { return x <= y; }}, {"lef", "Y >= X", [](int x, int y) { return x <= y; }},
        {"ge", "X >= Y", [](int x, int y) { return x >= y; }}, {"gef", "Y <= X", [](int x, int y) { return x >= y; }},
    };
    Lines expected;
    for (const Comparison& c : comparisons) {
        program += std::string(c.head) + "(A,B) :- p(X,A), q(Y,B), " + c.written + ".\n" + c.head + "(A,B)?\n";
        for (uint64_t a = 0; a < pKeys.size(); a++) {
            for (uint64_t b = 0; b < qKeys.size(); b++) {
                if (pKeys[a] && qKeys[b] && c.holds(*pKeys[a], *qKeys[b])) {
                    expected.push_back(std::string(c.head) + "(" + std::to_string(a) + "," + std::to_string(b) + ").");
                }
            }
        }
    }
    std::sort(expected.begin(), expected.end());

    const DriverResult result = runDriver(program, "-t 4 -r");
    ASSERT_EQ(result.exitCode, 0) << result.err.substr(0, 2000);
    EXPECT_EQ(result.sortedOutLines(), expected);
    for (const char* binop : {" < ", " > ", " <= ", " >= "}) {
        EXPECT_NE(result.err.find("SORT_MERGE_JOIN (q; buildKey=0" + std::string(binop) + "probeKey=0"),
                  std::string::npos)
            << binop;
    }
    EXPECT_EQ(result.err.find("PHYSICAL_CROSS_PRODUCT"), std::string::npos);
}

// Key columns of different types cannot share sort keys: the join falls back to a cross
// product with the comparison as a filter, and still gives the right rows.
TEST(InequalityTopNProgramsTest, MismatchedKeyTypesFallBackToCrossProduct) {
    const DriverResult result = runDriver(
        "p(1). p(100000). p(NULL).\nq(2). q(5000000000). q(NULL).\nr(X,Y) :- p(X), q(Y), X < Y.\nr(X,Y)?\n", "-r");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.sortedOutLines(), (Lines{"r(1,2).", "r(1,5000000000).", "r(100000,5000000000)."}));
    EXPECT_NE(result.err.find("PHYSICAL_CROSS_PRODUCT"), std::string::npos);
    EXPECT_EQ(result.err.find("SORT_MERGE_JOIN"), std::string::npos);
}

TEST(InequalityTopNProgramsTest, LimitOnRecursiveRuleIsRefused) {
    const DriverResult result =
        runDriver("e(1,2). e(2,3).\nt(X,Y) :- e(X,Y).\n#limit 2\nt(X,Z) :- t(X,Y), e(Y,Z).\nt(X,Y)?\n", "-t 2");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errHasLine("Error not implemented: Error, limit on recursive rule not supported."))
        << result.err;
}

struct BigRow {
    int x;
    int id;
};

// A limit of 0 is a limit: the rule derives nothing, while a rule without one derives all.
TEST(InequalityTopNProgramsTest, LimitZeroDerivesNothing) {
    const DriverResult result = runDriver(
        "b(1). b(2). b(3).\n#limit 0\nnone(X) :- b(X).\nall(X) :- b(X).\nnone(X)?\nall(X)?\n", "-t 2");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.sortedOutLines(), (Lines{"all(1).", "all(2).", "all(3)."}));
}

// #limit with #order_by over 10000 derived rows, ascending and descending, on bag heads
// (rows printed in order) and distinct heads (duplicates among the kept rows stored once).
TEST(InequalityTopNProgramsTest, LimitAndOrderOverManyRows) {
    const uint32 seed = 77;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<BigRow> rows;
    std::string program;
    for (int id = 0; id < 10000; id++) {
        rows.push_back({int(random() % 101) - 50, id});
        program += "big(" + std::to_string(rows.back().x) + "," + std::to_string(id) + ").\n";
    }
    program += "#limit 7\n#order_by X desc, Y\ntop(X,Y) :- big(X,Y).\ntop(X,Y)?\n";
    program += "#limit 6\n#order_by Y desc\nlast(Y,X) :- big(X,Y).\nlast(Y,X)?\n";
    program += "#limit 5\n#order_by X asc\nlow(X) :- big(X,Y).\nlow(X)?\n";

    auto sortedBy = [&](std::function<bool(const BigRow&, const BigRow&)> less) {
        std::vector<BigRow> copy = rows;
        std::stable_sort(copy.begin(), copy.end(), less);
        return copy;
    };
    const auto byXDescY = sortedBy([](const BigRow& a, const BigRow& b) { return a.x != b.x ? a.x > b.x : a.id < b.id; });
    const auto byYDesc = sortedBy([](const BigRow& a, const BigRow& b) { return a.id > b.id; });
    const auto byX = sortedBy([](const BigRow& a, const BigRow& b) { return a.x < b.x; });
    auto pair = [](const std::string& head, int a, int b) {
        return head + "(" + std::to_string(a) + "," + std::to_string(b) + ").";
    };
    Lines top, last, low;
    for (int i = 0; i < 7; i++) {
        top.push_back(pair("top", byXDescY[i].x, byXDescY[i].id));
    }
    for (int i = 0; i < 6; i++) {
        last.push_back(pair("last", byYDesc[i].id, byYDesc[i].x));
    }
    for (int i = 0; i < 5; i++) {
        low.push_back("low(" + std::to_string(byX[i].x) + ").");
    }

    for (const bool distinct : {false, true}) {
        SCOPED_TRACE(distinct ? "distinct" : "bag");
        const DriverResult result = runDriver(program, distinct ? "-t 4 -d" : "-t 4");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        Lines outTop, outLast, outLow;
        for (const std::string& line : result.outLines()) {
            Lines& target = line.rfind("top(", 0) == 0 ? outTop : line.rfind("last(", 0) == 0 ? outLast : outLow;
            target.push_back(line);
        }
        if (distinct) {
            std::sort(outTop.begin(), outTop.end());
            std::sort(outLast.begin(), outLast.end());
            Lines sortedTop = top;
            Lines sortedLast = last;
            std::sort(sortedTop.begin(), sortedTop.end());
            std::sort(sortedLast.begin(), sortedLast.end());
            EXPECT_EQ(outTop, sortedTop);
            EXPECT_EQ(outLast, sortedLast);
            EXPECT_EQ(outLow, Lines{low.front()});
        } else {
            EXPECT_EQ(outTop, top);
            EXPECT_EQ(outLast, last);
            EXPECT_EQ(outLow, low);
        }
    }
}

} // namespace
} // namespace orvane::driver_test
