#pragma once

#include <string>

namespace orvane::python {

// An alias becomes program text (a predicate name), so it must be a plain predicate name: a
// lower-case letter, then letters, digits and underscores. Raises RuntimeError otherwise.
void checkAlias(const std::string& alias);

} // namespace orvane::python
