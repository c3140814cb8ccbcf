#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "driver_runner.hpp"

namespace orvane::driver_test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::regex WRITER_FILE("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}_[0-9]+\\.csv");

// Every regular file below the directory, as paths relative to it, sorted.
Lines filesBelow(const std::string& directory) {
    Lines files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), directory).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The data lines of the CSV files directly in the directory, each file's first line checked
// to be the header; sorted.
Lines rowsIn(const std::string& directory, const std::string& header) {
    Lines rows;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".csv") {
            continue;
        }
        Lines lines = DriverResult::linesOf(readWhole(entry.path().string()));
        EXPECT_FALSE(lines.empty()) << entry.path();
        if (!lines.empty()) {
            EXPECT_EQ(lines[0], header) << entry.path();
            rows.insert(rows.end(), lines.begin() + 1, lines.end());
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string numberedFacts(const std::string& predicate, int count) {
    std::string facts;
    for (int i = 0; i < count; i++) {
        facts += predicate + "(" + std::to_string(i) + ",\"v" + std::to_string(i % 7) + "\").\n";
    }
    return facts;
}

Lines numberedRows(int count) {
    Lines rows;
    for (int i = 0; i < count; i++) {
        rows.push_back(std::to_string(i) + ",v" + std::to_string(i % 7));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(CsvWritePrograms, LikeFiltersWithPercentAndUnderscore) {
    const std::string facts = "s(1,\"abc\"). s(2,\"abd\"). s(3,\"xbc\"). s(4,\"a_c\"). s(5,\"ac\"). s(6,\"ABC\").\n";
    struct Case {
        std::string pattern;
        Lines kept;
    };
    const std::vector<Case> cases = {
        {"a%", {"r(1).", "r(2).", "r(4).", "r(5)."}},
        {"%c", {"r(1).", "r(3).", "r(4).", "r(5)."}},
        {"a_c", {"r(1).", "r(4)."}},
        {"_b%", {"r(1).", "r(2).", "r(3)."}},
        {"a%c", {"r(1).", "r(4).", "r(5)."}},
        {"abc", {"r(1)."}},
        {"%", {"r(1).", "r(2).", "r(3).", "r(4).", "r(5).", "r(6)."}},
    };
    for (const auto& c : cases) {
        DriverResult run = runDriver(facts + "r(I) :- s(I,X), &like('" + c.pattern + "';;X).\nr(I)?\n", "-t 2");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.sortedOutLines(), c.kept) << c.pattern;
    }
}

TEST(CsvWritePrograms, RuleWritesDirectoryOfFilesReadBack) {
    ScratchDirectory scratch;
    const std::string out = scratch / "out.csv";
    DriverResult run = runDriver(numberedFacts("p", 5000) + "&write_csv('" + out + "';;I,X) :- p(I,X), I >= 0.\n", "-t 4");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(fs::is_directory(out));
    for (const std::string& file : filesBelow(out)) {
        EXPECT_TRUE(std::regex_match(file, WRITER_FILE)) << file;
    }
    EXPECT_EQ(rowsIn(out, "I,X"), numberedRows(5000));
}

TEST(CsvWritePrograms, GeneratedIdsAreWrittenOnceEach) {
    ScratchDirectory scratch;
    const std::string out = scratch / "ids.csv";
    DriverResult run = runDriver(numberedFacts("p", 20000) + "&write_csv('" + out +
                                     "'; single_file=1, header=0; Id,I,X) :- p(I,X), &gen_id(;;Id).\n",
                                 "-t 8");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Lines lines = DriverResult::linesOf(readWhole(out));
    ASSERT_EQ(lines.size(), 20000U);
    std::set<long> ids;
    std::set<long> values;
    for (const std::string& line : lines) {
        ids.insert(std::stol(line.substr(0, line.find(','))));
        values.insert(std::stol(line.substr(line.find(',') + 1)));
    }
    EXPECT_EQ(ids.size(), 20000U);
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), 19999);
    EXPECT_EQ(values.size(), 20000U);
}

TEST(CsvWritePrograms, PartitionsMakeOneSafeDirectoryPerValue) {
    ScratchDirectory scratch;
    const std::string out = scratch / "part";
    DriverResult run = runDriver("q(\"a\",1,x). q(\"a\",2,y). q(\"..\",3,x). q(\"u/v\",4,y). q(NULL,5,x).\n"
                                 "&write_csv('" + out + "'; partitions='G,K', columns='g=,n,K'; G,N,K) :- q(G,N,K).\n",
                                 "-t 2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Lines directories;
    for (const std::string& file : filesBelow(out)) {
        const fs::path path(file);
        EXPECT_TRUE(std::regex_match(path.filename().string(), WRITER_FILE)) << file;
        directories.push_back(path.parent_path().string());
    }
    std::sort(directories.begin(), directories.end());
    directories.erase(std::unique(directories.begin(), directories.end()), directories.end());
    EXPECT_EQ(directories, (Lines{"g%3D=%2E%2E/K=x", "g%3D=__NULL__/K=x", "g%3D=a/K=x", "g%3D=a/K=y",
                                  "g%3D=u%2Fv/K=y"}));
    EXPECT_EQ(rowsIn(out + "/g%3D=a/K=y", "g=,n,K"), (Lines{"a,2,y"}));
    EXPECT_EQ(rowsIn(out + "/g%3D=__NULL__/K=x", "g=,n,K"), (Lines{",5,x"}));
    // Nothing was written outside the output directory.
    EXPECT_EQ(filesBelow(scratch.path()).size(), filesBelow(out).size());
}

TEST(CsvWritePrograms, OverwriteRemovesOnlyThisWritersEarlierFiles) {
    ScratchDirectory scratch;
    const std::string out = scratch / "out";
    const std::string oldName = "0123abcd-0000-4000-8000-000000000000_7.csv";
    fs::create_directories(out + "/G=a");
    fs::create_directories(out + "/other");
    for (const std::string& file : {oldName, std::string("user.csv"), "G=a/" + oldName, std::string("G=a/user.csv"),
                                    "other/" + oldName}) {
        std::ofstream(out + "/" + file) << "G,N\nstale\n";
    }
    const std::string program = "q(\"a\",1). q(\"b\",2).\n&write_csv('" + out + "'; partitions='G'; G,N) :- q(G,N).\n";
    for (int round = 0; round < 2; round++) {
        DriverResult run = runDriver(program, "-t 2");
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    Lines kept;
    for (const std::string& file : filesBelow(out)) {
        if (!std::regex_match(fs::path(file).filename().string(), WRITER_FILE)) {
            kept.push_back(file);
        }
    }
    EXPECT_EQ(kept, (Lines{"G=a/user.csv", "user.csv"}));
    EXPECT_FALSE(fs::exists(out + "/" + oldName));
    EXPECT_FALSE(fs::exists(out + "/G=a/" + oldName));
    // Not a partition directory: not the writer's.
    EXPECT_TRUE(fs::exists(out + "/other/" + oldName));
    EXPECT_EQ(rowsIn(out + "/G=a", "G,N"), (Lines{"a,1", "stale"}));
    EXPECT_EQ(rowsIn(out + "/G=b", "G,N"), (Lines{"b,2"}));
}

TEST(CsvWritePrograms, AppendAddsFilesBesideOldOnes) {
    ScratchDirectory scratch;
    const std::string out = scratch / "out";
    const std::string program = numberedFacts("p", 10) + "&write_csv('" + out + "'; mode='APPEND'; I,X) :- p(I,X).\n";
    for (int round = 0; round < 2; round++) {
        ASSERT_EQ(runDriver(program, "-t 1").exitCode, 0);
    }
    const Lines once = numberedRows(10);
    Lines twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    std::sort(twice.begin(), twice.end());
    EXPECT_EQ(rowsIn(out, "I,X"), twice);
}

TEST(CsvWritePrograms, SingleFileOverwriteAndAppend) {
    ScratchDirectory scratch;
    const std::string base = scratch / "single";
    std::ofstream(base + ".tmp") << "user data\n";
    const std::string facts = "p(1,\"a,b\"). p(2,\"c\").\n";
    auto write = [&](const std::string& options) {
        DriverResult run =
            runDriver(facts + "&write_csv('" + base + "'; single_file=1" + options + "; I,X) :- p(I,X).\n", "-t 3");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        Lines lines = DriverResult::linesOf(readWhole(base + ".csv"));
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const Lines once = {"1,\"a,b\"", "2,c", "I,X"};
    EXPECT_EQ(write(""), once);
    EXPECT_EQ(write(""), once);
    EXPECT_EQ(write(", mode='append'"), (Lines{"1,\"a,b\"", "1,\"a,b\"", "2,c", "2,c", "I,X"}));
    EXPECT_EQ(write(", mode='overwrite'"), once);
    EXPECT_EQ(readWhole(base + ".tmp"), "user data\n");
    EXPECT_EQ(filesBelow(scratch.path()), (Lines{"single.csv", "single.tmp"}));
}

TEST(CsvWritePrograms, BadOptionIsReportedAndNothingCommitted) {
    ScratchDirectory scratch;
    DriverResult run = runDriver("p(1).\n&write_csv('" + (scratch / "o") + "'; single_file=1, header=maybe; X) :- p(X).\n",
                                 "");
    EXPECT_NE(run.err.find("header"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(scratch / "o.csv"));
}

} // namespace
} // namespace orvane::driver_test
