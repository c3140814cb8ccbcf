#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/logger.hpp"
#include "engine/catalog/catalog.hpp"
#include "engine/facade/facade_messages.hpp"
#include "engine/facade/orvane_db.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/pipeline/pipeline_messages.hpp"
#include "parser/parser_messages.hpp"
#include "planner/stratification/stratification_messages.hpp"
#include "raised_error.hpp"
#include "scratch_directory.hpp"

namespace orvane {
namespace {

std::unique_ptr<OrvaneDB> makeEngine() { return std::make_unique<OrvaneDB>(std::make_unique<Schema>("facade")); }

uint64 rowCount(OrvaneDB& db, const char* name, uint32 arity) {
    Predicate* predicate = db.getSchema()->createPredicate(&db.context(), name, arity);
    PredicateTables& table = *db.getSchema()->getPredicateTable(predicate);
    table.initializeChunks();
    return table.getCount();
}

// parseArgs over a list of texts; argv[0] is the program name.
int parseArgs(OrvaneDB& db, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "orvlog");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    return db.parseArgs(static_cast<int>(argv.size()), argv.data());
}

class OrvaneDBArgsTest : public ::testing::Test {
protected:
    void TearDown() override { close_logger(); }
    ScratchDirectory scratch;
};

TEST_F(OrvaneDBArgsTest, EveryFlagReachesItsField) {
    auto db = makeEngine();
    ASSERT_EQ(parseArgs(*db, {"-l", scratch / "run.log", "--print-program", "-i", "a.dl", "b.dl", "-t", "3", "-a",
                              "-r", "-d"}),
              0);
    EXPECT_EQ(db->context().options().logFile, scratch / "run.log");
    EXPECT_TRUE(db->context().options().printProgram);
    EXPECT_EQ(db->context().options().inputFiles, (std::vector<std::string>{"a.dl", "b.dl"}));
    EXPECT_EQ(db->context().options().threads, 3u);
    EXPECT_TRUE(db->context().options().printAll);
    EXPECT_TRUE(db->context().options().printProfiling);
    EXPECT_TRUE(db->context().options().distinct);
    EXPECT_FALSE(db->context().options().printLog);
    EXPECT_FALSE(db->helpRequested());

    // A second call resets the log file and the thread count and keeps what is not given.
    ASSERT_EQ(parseArgs(*db, {"--log-file", scratch / "second.log"}), 0);
    EXPECT_EQ(db->context().options().threads, std::max<uint64>(std::thread::hardware_concurrency(), 1));
    EXPECT_TRUE(db->context().options().printAll);
    EXPECT_EQ(db->context().options().inputFiles.size(), 2u);
    ASSERT_EQ(parseArgs(*db, {"-i", scratch / "c.dl"}), 0);
    EXPECT_EQ(db->context().options().logFile, "ovdb.log");
}

TEST_F(OrvaneDBArgsTest, HelpIsPrintedAndReturnsZero) {
    auto db = makeEngine();
    testing::internal::CaptureStdout();
    const int code = parseArgs(*db, {"-h"});
    const std::string help = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(db->helpRequested());
    for (const char* text : {"Orvane", "--print-program", "--input-files", "UINT", "Set distinct all the predicates"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
}

TEST_F(OrvaneDBArgsTest, RefusedArgumentsReturnTheParserExitCode) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--no-such-flag"}, "--no-such-flag"},
        {{"-t", "0"}, facade_messages::threadCountOutOfRange()},
        {{"-t", "-1"}, facade_messages::threadCountOutOfRange()},
        {{"-t", "1025"}, facade_messages::threadCountOutOfRange()},
        {{"-t", "18446744073709551615"}, facade_messages::threadCountOutOfRange()},
        {{"-t", "many"}, "many"},
        {{"-i"}, "input-files"},
    };
    for (const Case& c : cases) {
        auto db = makeEngine();
        testing::internal::CaptureStderr();
        const int code = parseArgs(*db, c.arguments);
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_NE(code, 0) << c.arguments[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(OrvaneDBTest, ExplainListsTheRulesAndEvaluatesNothing) {
    auto db = makeEngine();
    const std::string text = db->explainFromInputString("e(1,2). p(X,Y) :- e(X,Y). q(X) :- p(X,_), X > 0.");
    EXPECT_EQ(text, "p(X,Y) :- e(X,Y).\nq(X) :- p(X,_),X > 0.\n");
    EXPECT_EQ(rowCount(*db, "e", 2), 1u);
    EXPECT_EQ(rowCount(*db, "p", 2), 0u);
}

TEST(OrvaneDBTest, PrintProgramPrintsTheRulesInsteadOfEvaluating) {
    auto db = makeEngine();
    db->context().options().printProgram = true;
    testing::internal::CaptureStdout();
    db->runFromInputString("e(1,2). p(X,Y) :- e(X,Y). p(X,Z) :- p(X,Y), e(Y,Z).");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "p(X,Y) :- e(X,Y).\np(X,Z) :- p(X,Y),e(Y,Z).\n");
    EXPECT_EQ(rowCount(*db, "p", 2), 0u);
}

TEST(OrvaneDBTest, RecursiveResultsStayInTheSchema) {
    auto db = makeEngine();
    db->context().options().threads = 4;
    db->runFromInputString("e(1,2). e(2,3). e(3,1). e(3,4). p(X,Y) :- e(X,Y). p(X,Z) :- p(X,Y), p(Y,Z).");
    // Nodes 1, 2 and 3 reach 1, 2, 3 and 4.
    EXPECT_EQ(rowCount(*db, "p", 2), 12u);
    // A later call over the same engine sees every row, not the last delta.
    db->runFromInputString("c(N) :- p(1,N).");
    EXPECT_EQ(rowCount(*db, "c", 1), 4u);
}

// Rows of small integers are stored as packed keys until a value outgrows its field; the tables
// then change form in the middle of the recursion, and rows derived again stay single.
TEST(OrvaneDBTest, RecursionKeepsEveryRowWhenValuesOutgrowTheirPackedForm) {
    for (uint64 threads : {1, 2, 4}) {
        auto db = makeEngine();
        db->context().options().threads = threads;
        // The first row is computed from a wide value, so the column is BIGINT from the start.
        db->runFromInputString("b(5000000000). n(X,0) :- b(B), X = B - 4999999999."
                               " n(Y,I) :- n(X,J), X < 100000000000, Y = X * 3, I = J + 1."
                               " n(X,J) :- n(X,J), J < 30. s(X) :- n(X,_), X > 2147483647.");
        // 3^0 .. 3^24; those from 3^20 on lie beyond 32 bits.
        EXPECT_EQ(rowCount(*db, "n", 2), 25u) << threads << " threads";
        EXPECT_EQ(rowCount(*db, "s", 1), 5u) << threads << " threads";
    }
}

TEST(OrvaneDBTest, RefusedProgramsRaiseBeforeAnyRuleRuns) {
    struct Case {
        const char* program;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"e(1). p(X) :- e(X)", parser_messages::ABORT_PARSER_ERRORS},
        {"e(1). p(X) :- e(Y).", parser_messages::ABORT_UNSAFE_RULE},
        {"e(1). p(X) :- e(X). :- p(X).", planner_messages::CONSTRAINTS},
        {"e(1). p(X) :- e(X). a(X) | b(X) :- p(X).", parser_messages::ABORT_UNSAFE_RULE},
        {"e(1). p(X) :- e(X). a(X) :- p(X), not b(X). b(X) :- p(X), not a(X).", planner_messages::UNSTRATIFIED},
        {"%@sql SELECT a FROM e", facade_messages::ABORT_INCORRECT_SQL},
    };
    for (const Case& c : cases) {
        auto db = makeEngine();
        testing::internal::CaptureStderr();
        const RaisedError error = raisedError([&] { db->runFromInputString(c.program); });
        testing::internal::GetCapturedStderr();
        EXPECT_NE(error.code, 0) << c.program;
        EXPECT_EQ(error.message.substr(0, c.message.size()), c.message) << c.program;
        EXPECT_EQ(rowCount(*db, "p", 1), 0u) << c.program;
    }
}

TEST(OrvaneDBTest, AWorkerFailureReachesTheCallerAndLeavesTheEngineUsable) {
    auto db = makeEngine();
    db->context().options().threads = 4;
    // Comparing a string column with a number fails inside a filter on a worker thread, here
    // in the recursive rule of the stratum.
    testing::internal::CaptureStderr();
    const RaisedError error = raisedError([&] {
        db->runFromInputString("w(a). e(a,b). r(X) :- w(X). r(Y) :- r(X), e(X,Y), Y > 2.");
    });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error.code, NotImplementedException::CODE);
    EXPECT_EQ(error.message, "Unimplemented type for select operation!");
    Predicate* r = db->getSchema()->createPredicate(&db->context(), "r", 1);
    EXPECT_FALSE(db->getSchema()->getPredicateTable(r)->isRecursive());
    EXPECT_EQ(rowCount(*db, "r", 1), 1u);

    db->runFromInputString("c(X) :- e(X,_).");
    EXPECT_EQ(rowCount(*db, "c", 1), 1u);
}

// A recursion that outgrows the memory limit fails with an out-of-memory error naming the
// predicate whose rows no longer fit; with the limit lifted the engine runs again.
TEST(OrvaneDBTest, ARecursionBeyondTheMemoryLimitNamesItsPredicate) {
    auto db = makeEngine();
    std::string program;
    for (int node = 0; node < 1500; node++) {
        program += "e(" + std::to_string(node) + "," + std::to_string(node + 1) + "). ";
    }
    program += "tc(X,Y) :- e(X,Y). tc(X,Y) :- tc(X,Z), e(Z,Y).";
    db->context().bufferManager().setLimit(uint64(16) << 20);
    testing::internal::CaptureStderr();
    const RaisedError error = raisedError([&] { db->runFromInputString(program); });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error.code, OutOfMemoryException::CODE) << error.message;
    EXPECT_NE(error.message.find("Out of memory while storing the rows of predicate 'tc' of arity 2: "),
              std::string::npos)
        << error.message;
    db->context().bufferManager().setLimit(std::numeric_limits<uint64>::max());
    db->runFromInputString("f(1). g(X) :- f(X).");
    EXPECT_EQ(rowCount(*db, "g", 1), 1u);
}

TEST(OrvaneDBTest, ACancelledRunStopsEmptiesItsHeadsAndLeavesTheEngineUsable) {
    auto db = makeEngine();
    db->context().options().threads = 4;
    db->runFromInputString("m(1). m(2).");
    // The counting rule never reaches a fixpoint: only the cancellation ends it.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        db->cancel();
    });
    testing::internal::CaptureStderr();
    const RaisedError error = raisedError([&] { db->runFromInputString("n(0). n(Y) :- n(X), Y = X + 1."); });
    testing::internal::GetCapturedStderr();
    canceller.join();
    EXPECT_EQ(error.code, InterruptException::CODE);
    EXPECT_EQ(error.message, RUN_CANCELLED);
    EXPECT_EQ(rowCount(*db, "n", 1), 0u);
    EXPECT_EQ(rowCount(*db, "m", 1), 2u);

    // The request was used up: the next runs complete, the emptied head included.
    db->runFromInputString("k(X) :- m(X). n(X) :- m(X).");
    EXPECT_EQ(rowCount(*db, "k", 1), 2u);
    EXPECT_EQ(rowCount(*db, "n", 1), 2u);
}

TEST(OrvaneDBTest, AnEngineWithoutItsOwnSchemaDropsTheCatalog) {
    Schema* before = nullptr;
    {
        OrvaneDB db(nullptr);
        before = db.getSchema();
        EXPECT_EQ(before, Catalog::instance().getDefaultSchema());
        db.runFromInputString("e(1). p(X) :- e(X).");
        EXPECT_EQ(rowCount(db, "p", 1), 1u);
    }
    ClientContext context;
    Predicate* p = context.schema()->createPredicate(&context, "p", 1);
    EXPECT_EQ(context.schema()->getPredicateTable(p)->getCount(), 0u);
    Catalog::dropCatalog();
}

} // namespace
} // namespace orvane
