#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// The semantic value of one parser stack entry. Tokens that carry text hold a new[] copy
// of the matched text; the grammar action that consumes it releases it.
union TokenValue {
    char* text;
    int64 count;
    char op;
};

} // namespace orvane
