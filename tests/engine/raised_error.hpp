#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include "core/exception.hpp"

namespace orvane {

struct RaisedError {
    int code = 0; // 0: nothing was raised
    std::string message;
};

// What an operation raises, so a table of cases can compare code and text.
template <class Operation>
RaisedError raisedError(Operation&& operation) {
    try {
        operation();
    } catch (const OrvaneException& error) {
        return {error.code(), error.what()};
    }
    return {};
}

// The host's text for an error number, looked up at run time.
inline std::string systemText(int errorNumber) { return std::strerror(errorNumber); }

} // namespace orvane
