#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

struct OrvaString;

// The day number a text names, read strictly (surrounding white space only); a text that is
// no date raises a parsing error quoting it up to its first NUL byte.
int32 parseDateText(const OrvaString& text);

} // namespace orvane
