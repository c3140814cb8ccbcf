#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "core/numeric_types.hpp"
#include "planner/rewriters/rewriter.hpp"

namespace orvane {

class Atom;

// Orders the body for evaluation: the positive classical and external atoms keep their
// order, and each is followed by the comparisons, aggregates and negated atoms whose
// variables it completes. An equality that can bind its one unbound variable becomes an
// assignment (=), every other comparison a filter over bound variables. A subtraction that a
// filter compares is assigned to a fresh variable "#ARITH<n>" first, since only an assignment
// gives the difference of unsigned values a signed type.
class FilterPushDownRewriter : public Rewriter {
public:
    void rewrite(Rule& rule) override;

private:
    // An atom that waits until the variables it needs are bound.
    struct Pending {
        uint64 index;
        std::unordered_set<std::string> needed;
        bool placed = false;
    };

    struct State {
        std::vector<Atom>& body;
        std::vector<Pending> pending;
        std::unordered_set<std::string> bound;
        std::vector<Atom> newBody;
        // The number of the next fresh variable, above every "#ARITH<n>" of the rule.
        uint64 nextVariable;
    };

    // Places every pending atom that the bound variables now allow.
    void insertAtoms(State& state);
    void place(State& state, uint64 index);
    // Places an assignment of every subtraction the filter compares, ahead of the filter.
    void assignSubtractions(State& state, Atom& filter);
    static bool isAssignmentPossibleToEvaluate(const std::unordered_set<std::string>& bound,
                                               const std::unordered_set<std::string>& needed, Atom& atom);
};

} // namespace orvane
