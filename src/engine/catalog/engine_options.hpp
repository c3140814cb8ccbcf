#pragma once

#include <string>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

// The options of one engine, written by the facade's flag parser before a call and only read
// afterwards.
struct EngineOptions {
    std::string logFile;
    std::vector<std::string> inputFiles;
    bool printLog = false;
    uint64 threads = 1;
    bool printAll = false;
    bool printProfiling = false;
    bool distinct = false;
    bool printProgram = false;
    std::string temporaryDirectory = "./orvane/";
    // Handed to the buffer manager as an unsigned limit: -1 means no limit.
    int64 maximumMemory = -1;
};

} // namespace orvane
