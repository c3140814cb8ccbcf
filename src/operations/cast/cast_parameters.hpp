#pragma once

#include <string>

#include "operations/cast/cast_messages.hpp"

namespace orvane {

// What one cast call reports besides its rows: whether every row converted, the caller's
// error text, and for VectorOperations::cast the text of the first value that failed.
struct CastParameters {
    std::string* errorMessage = nullptr;
    std::string* failedValue = nullptr;
    bool allConverted = true;

    // Called once per failed row; describe() gives the source value's text and runs only
    // for the first failure, when someone wants it.
    template <class DESCRIBE>
    void recordFailure(const DESCRIBE& describe) {
        if (allConverted) {
            if (errorMessage != nullptr) {
                *errorMessage = CONVERSION_ERROR;
            }
            if (failedValue != nullptr) {
                *failedValue = describe();
            }
        }
        allConverted = false;
    }
};

} // namespace orvane
