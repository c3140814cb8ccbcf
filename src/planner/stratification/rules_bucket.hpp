#pragma once

#include <vector>

#include "parser/rule.hpp"

namespace orvane {

// The rules of one evaluation level: exit rules run once, recursive rules to a fixpoint.
// Constraint rules are refused before buckets are made, so that list stays empty.
struct RulesBucket {
    std::vector<Rule> exitRules;
    std::vector<Rule> recursiveRules;
    std::vector<Rule> constraintRules;
};

} // namespace orvane
