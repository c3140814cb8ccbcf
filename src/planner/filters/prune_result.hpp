#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// What statistics tell of a comparison with a constant over the data they describe.
enum class PruneResult : uint32 {
    SOME_MAY_PASS = 0,
    // Every non-NULL value passes.
    ALL_PASS = 1,
    // No value can pass: a reader skips the data.
    NONE_PASS = 2,
};

} // namespace orvane
