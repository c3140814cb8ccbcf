#pragma once

#include <string>
#include <utility>

namespace orvane {

// The first error met while building a program. Building stops there, so the message is the
// one the caller reports.
struct BuildError {
    bool seen = false;
    std::string message;

    void record(std::string text) {
        if (!seen) {
            seen = true;
            message = std::move(text);
        }
    }
};

} // namespace orvane
