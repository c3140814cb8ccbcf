#pragma once

#include <map>
#include <mutex>
#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

// Process-wide call counts and times of named functions, reported with the operator profiles.
class FunctionProfiler {
public:
    // Created on first use, destroyed at process exit.
    static FunctionProfiler& instance();

    void record(const std::string& name, int64 nanoseconds);
    // One line per function in name order: calls, total milliseconds, average microseconds.
    std::string toString() const;

private:
    struct Entry {
        uint64 calls = 0;
        int64 totalNanoseconds = 0;
    };

    FunctionProfiler() = default;

    mutable std::mutex mutex;
    std::map<std::string, Entry> entries;
};

} // namespace orvane
