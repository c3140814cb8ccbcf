#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "driver_runner.hpp"
#include "functions/csv_messages.hpp"
#include "scratch_directory.hpp"

namespace orvane::driver_test {
namespace {

using Lines = std::vector<std::string>;

class CsvReadProgramsTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = scratch / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    ScratchDirectory scratch;
};

TEST_F(CsvReadProgramsTest, ClosureOverEdgesReadFromCsv) {
    const std::string edges = write("edges.csv", "x,y\r\n1,2\r\n2,3\r\n3,1\r\n3,4\r\n5,5\r\n");
    const DriverResult result =
        runDriver("edge(X,Y) :- &read_csv(\"" + edges + "\";;X,Y).\n" +
                      "p(X,Y) :- edge(X,Y).\np(X,Z) :- p(X,Y), edge(Y,Z).\np(X,Y)?\n",
                  "-t 4");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.sortedOutLines(),
              (Lines{"p(1,1).", "p(1,2).", "p(1,3).", "p(1,4).", "p(2,1).", "p(2,2).", "p(2,3).", "p(2,4).",
                     "p(3,1).", "p(3,2).", "p(3,3).", "p(3,4).", "p(5,5)."}));
}

TEST_F(CsvReadProgramsTest, OptionsFiltersAndRefusals) {
    const std::string table = write("t.csv", "k;v\n1;a\n2;b\n3;c\n");
    struct Case {
        const char* name;
        std::string program;
        Lines sortedOut;
        std::string errLine;
    };
    const std::vector<Case> cases = {
        {"given dialect and columns",
         "r(K,V) :- &read_csv(\"" + table +
             "\"; sep=';', header=true, columns='K:BIGINT;V:STRING'; K,V), K > 1.\nr(K,V)?\n",
         {"r(2,\"b\").", "r(3,\"c\")."},
         ""},
        {"mapped variables", "r(A) :- &read_csv(\"" + table + "\"; columns_mapping='A:V'; A).\nr(A)?\n",
         {"r(\"a\").", "r(\"b\").", "r(\"c\")."},
         ""},
        {"negative sample size",
         "r(K) :- &read_csv(\"" + table + "\"; sample_size=-5; K).\nr(K)?\n",
         {},
         "Error during parsing: read_csv option sample_size must be a positive count, got: -5"},
        {"source after another atom",
         "z(7).\nr(Z,K) :- z(Z), &read_csv(\"" + table + "\";;K).\nr(Z,K)?\n",
         {},
         std::string("Error not implemented: ") + csv_messages::NOT_FIRST_IN_BODY},
    };
    for (const auto& c : cases) {
        const DriverResult result = runDriver(c.program, "-t 2");
        EXPECT_EQ(result.sortedOutLines(), c.sortedOut) << c.name << "\n" << result.err;
        if (c.errLine.empty()) {
            EXPECT_EQ(result.exitCode, 0) << c.name << "\n" << result.err;
        } else {
            EXPECT_NE(result.exitCode, 0) << c.name;
            EXPECT_TRUE(result.errHasLine(c.errLine)) << c.name << "\n" << result.err;
        }
    }
}

TEST_F(CsvReadProgramsTest, ThreadCountDoesNotChangeTheRowsOfALargeFile) {
    const uint32 seed = 7;
    std::mt19937 random(seed);
    std::string text = "id,name,weight\n";
    for (int i = 0; i < 200000; i++) {
        text += std::to_string(i % 50000) + ",\"n" + std::to_string(random() % 997) + ",\nx\"," +
                std::to_string(random() % 1000) + "\n";
    }
    const std::string path = write("large.csv", text);
    ASSERT_GT(text.size(), 3u << 20);
    const std::string program =
        "r(I,N,W) :- &read_csv(\"" + path + "\";;ID,NAME,WEIGHT), I = ID, N = NAME, W = WEIGHT.\nr(I,N,W)?\n";
    const DriverResult one = runDriver(program, "-t 1");
    const DriverResult many = runDriver(program, "-t 15");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(many.exitCode, 0) << many.err;
    const Lines oneLines = one.sortedOutLines();
    EXPECT_EQ(oneLines.size(), 200000u * 2) << "seed " << seed;
    EXPECT_TRUE(oneLines == many.sortedOutLines()) << "seed " << seed;
}

} // namespace
} // namespace orvane::driver_test
