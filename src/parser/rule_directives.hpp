#pragma once

#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "parser/build_error.hpp"

namespace orvane {

class Rule;

// The "#limit" and "#order_by" directives: parsed when read, kept pending, and attached to the
// next rule that is completed. SQL LIMIT and ORDER BY reuse the limit parser, the modifier
// parser and the pending order kinds.
class RuleDirectives {
public:
    // A directive as the scanner delivers it: the name with its "#", the rest of its line.
    void onDirective(const char* name, const char* value, BuildError& error);
    // A limit of 0 to MAX_LIMIT rows, written as std::stoi reads it; 0 means none.
    void parseLimitDirective(const std::string& value, BuildError& error);
    // Comma-separated "column [modifier]" entries; a bad modifier raises.
    void parseOrderByDirective(const std::string& value);
    // ColModifier::ASCENDING for a text starting with "asc", DESCENDING for "desc", in any
    // letter case; anything else raises a not-implemented error.
    static uint8 parseOrderModifier(const std::string& modifier);
    // Gives the rule the pending limit and ordering and clears them.
    void setRuleDirective(Rule& rule, BuildError& error);

    // The pending limit, which is then cleared; 0 when there is none.
    int64 takeLimit();
    std::vector<uint8>& pendingOrderKinds() { return pendingOrderKinds_; }

private:
    // NO_LIMIT while no "#limit" waits for its rule: a limit of 0 is a limit.
    static constexpr int64 NO_LIMIT = -1;
    int64 pendingLimit_ = NO_LIMIT;
    std::vector<uint8> pendingOrderKinds_;
    std::vector<std::string> pendingOrderColumns_;
};

} // namespace orvane
