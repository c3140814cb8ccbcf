#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace orvane {

class Atom;
class Rule;

// Whether bottom-up evaluation can run a rule: every variable of the head, of a negated
// literal, of a comparison and of a comparing aggregate guard must be bound by a positive
// body literal. Classical and external atoms bind their whole-argument variables and need
// those of arithmetic arguments bound; an aggregate binds its group variables and a variable
// it is assigned to; a comparison binds only as an assignment (= or == with a lone unbound
// variable on one side and a bound other side). The elements of an aggregate must be bound by
// the aggregate's own positive literals, and its other variables shared with the rule by the
// rule's other literals. Ranges belong in facts only.
class SafetyCheck {
public:
    static bool isSafe(const Rule& rule);

private:
    using Names = std::unordered_set<std::string>;

    // Whether the literals bind every required variable and every variable they need themselves.
    static bool bindsAll(const std::vector<Atom>& literals, Names required);
    static bool aggregateIsSafe(const Atom& aggregate);
    // Whether the aggregate's variables shared with the rest of the rule are bound without it,
    // and it assigns none of the variables it aggregates over.
    static bool globalsBoundOutside(const std::vector<Atom>& literals, const Atom& aggregate, const Names& required);
    static void addBound(const Atom& literal, Names& bound);
    static void addRequired(const Atom& literal, Names& required);
    // Binds the lone unbound variable of assignments whose other side is bound, until none is left.
    // Leaves out the literal skipped (when given).
    static void bindAssignments(const std::vector<Atom>& literals, Names& bound, const Atom* skipped = nullptr);
};

} // namespace orvane
