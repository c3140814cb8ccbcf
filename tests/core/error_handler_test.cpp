#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/error_handler.hpp"
#include "core/logger.hpp"

using namespace orvane;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests run as parallel processes: each needs a file of its own.
        path_ = ::testing::TempDir() + "orvane_logger_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                std::to_string(getpid()) + ".log";
        std::remove(path_.c_str());
    }
    void TearDown() override {
        close_logger();
        std::remove(path_.c_str());
    }
    std::string path_;
};

} // namespace

TEST(ErrorHandlerTest, EachKindThrowsItsClassCodeAndBareMessage) {
    struct Case {
        void (*raise)(const std::string&);
        int code;
        const char* prefix;
    };
    const Case cases[] = {
        {[](const std::string& m) { ErrorHandler::errorParsing(m); }, 100, "\nError during parsing: "},
        {[](const std::string& m) { ErrorHandler::errorGeneric(m); }, 110, "\nGeneric error: "},
        {[](const std::string& m) { ErrorHandler::errorNotImplemented(m); }, 120, "\nError not implemented: "},
        {[](const std::string& m) { ErrorHandler::outOfMemory(m); }, 130, "\nError out of memory: "},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        try {
            c.raise("value %s stays");
            ADD_FAILURE() << "no exception for code " << c.code;
        } catch (const OrvaneException& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_STREQ(e.what(), "value %s stays");
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(c.prefix) + "value %s stays\n");
    }
}

TEST(ErrorHandlerTest, CharOverloadThrowsTheSubclass) {
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(ErrorHandler::errorParsing("x"), ParsingException);
    EXPECT_THROW(ErrorHandler::errorGeneric(""), GenericException);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(LoggerTest, LinesHaveTimeLevelAndMessage) {
    ASSERT_EQ(init_logger(path_.c_str(), 0), 0);
    log_message("WARNING", "Warning value: %s is not a valid mode. Available mode: [overwrite, append]", "x");
    std::string text = readFile(path_);
    // "[YYYY-MM-DD HH:MM:SS]  - WARNING - message\n"
    ASSERT_EQ(text.size(), 21u + 14u + 73u + 1u) << text;
    EXPECT_EQ(text[0], '[');
    EXPECT_EQ(text.substr(20, 15), "]  - WARNING - ");
    EXPECT_EQ(text.substr(35), "Warning value: x is not a valid mode. Available mode: [overwrite, append]\n");
}

TEST_F(LoggerTest, ErrorReportsAreLoggedVerbatimOnTwoLines) {
    ASSERT_EQ(init_logger(path_.c_str(), 0), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(ErrorHandler::errorGeneric("100%d done"), GenericException);
    ::testing::internal::GetCapturedStderr();
    std::string text = readFile(path_);
    EXPECT_NE(text.find(" - ERROR - \nGeneric error: 100%d done\n"), std::string::npos) << text;
}

TEST_F(LoggerTest, NothingIsWrittenWhileLoggingIsOff) {
    EXPECT_EQ(init_logger("/nonexistent-dir/x.log", 1), -1);
    ::testing::internal::CaptureStdout();
    log_message("WARNING", "%s", "lost");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(close_logger(), 0);
}

TEST_F(LoggerTest, ConcurrentLinesStayWhole) {
    ASSERT_EQ(init_logger(path_.c_str(), 0), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; i++) {
                log_message("WARNING", "thread %d line %d end", t, i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::istringstream lines(readFile(path_));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        count++;
        EXPECT_EQ(line.substr(20, 15), "]  - WARNING - ") << line;
        EXPECT_EQ(line.substr(line.size() - 4), " end") << line;
    }
    EXPECT_EQ(count, 8 * 200);
}
