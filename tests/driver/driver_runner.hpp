#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_directory.hpp"

namespace orvane::driver_test {

// What one run of the driver executable printed and returned.
struct DriverResult {
    int exitCode = -1;
    std::string out;
    std::string err;

    std::vector<std::string> outLines() const { return linesOf(out); }
    std::vector<std::string> sortedOutLines() const {
        std::vector<std::string> lines = outLines();
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    std::vector<std::string> errLines() const { return linesOf(err); }
    bool errHasLine(const std::string& line) const {
        const std::vector<std::string> lines = errLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

inline std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The driver the suites run: the built one, or the one the test run names in
// ORVLOG_TEST_DRIVER (the test build planning its joins as bucketed hash joins and nested
// loops), with the thread count of ORVLOG_TEST_THREADS in place of the suite's own.
inline std::string driverCommand(std::string flags) {
    const char* driver = std::getenv("ORVLOG_TEST_DRIVER");
    const char* threads = std::getenv("ORVLOG_TEST_THREADS");
    if (threads != nullptr) {
        for (size_t at = flags.find("-t "); at != std::string::npos; at = flags.find("-t ")) {
            const size_t end = flags.find(' ', at + 3);
            flags.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
        flags += std::string(" -t ") + threads;
    }
    return "'" + std::string(driver != nullptr ? driver : ORVLOG_PATH) + "' -i program.dl " + flags;
}

// Writes the program into a fresh directory and runs the driver there on it, so the log file
// and the temporary block directory of every run stay apart.
// Runs the shell command made from the scratch directory's path, which leaves the driver's
// output in out.txt and err.txt there.
template <class MakeCommand>
DriverResult runInScratch(const std::string& program, MakeCommand&& makeCommand) {
    ScratchDirectory scratch;
    std::ofstream(scratch / "program.dl") << program;
    const int status = std::system(makeCommand(scratch.path()).c_str());
    DriverResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readWhole(scratch / "out.txt");
    result.err = readWhole(scratch / "err.txt");
    return result;
}

inline DriverResult runDriver(const std::string& program, const std::string& flags) {
    return runInScratch(program, [&](const std::string& directory) {
        return "cd '" + directory + "' && " + driverCommand(flags) + " > out.txt 2> err.txt";
    });
}

// Runs the driver on the program in the background and sends it SIGINT once it has created
// its log file (its handler is in place by then) and the delay has passed. A driver that
// ignores the interrupt is killed after a minute, which shows as a run that did not exit.
inline DriverResult runDriverInterrupted(const std::string& program, const std::string& flags,
                                         const std::string& delaySeconds) {
    // In the foreground mode timeout hands the interrupt to the driver alone; otherwise it would
    // send it to its whole process group too, and the second one would end the driver at once.
    return runInScratch(program, [&](const std::string& directory) {
        return "cd '" + directory + "' && { timeout --foreground -s KILL 60 " + driverCommand(flags) +
               " > out.txt 2> err.txt & pid=$!; while [ ! -e ovdb.log ]; do sleep 0.01; done; sleep " +
               delaySeconds + "; kill -INT $pid; wait $pid; }";
    });
}

} // namespace orvane::driver_test
