#pragma once

#include "core/numeric_types.hpp"
#include "parser/rule.hpp"

namespace orvane {

// A copy of the rule whose body atom `index` (a positive classical atom) comes first, so that
// it becomes the pipeline's source. The other atoms keep their order, which stays valid since
// the moved atom only binds its variables earlier: an assignment to one of them becomes a
// comparison with the value the atom now brings. Constant assignments move up right behind
// it. Refuses a rule in which an external atom
// produces one of the moved atom's variables before it.
Rule moveAtomFirst(const Rule& rule, uint64 index);

// A copy of the rule whose first positive classical or external atom comes first.
Rule moveRowSourceFirst(const Rule& rule);

} // namespace orvane
