#include "random_program.hpp"

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orvane::driver_test {

namespace {

constexpr int64 X = 0;
constexpr int64 Y = 1;
constexpr int64 Z = 2;
constexpr int64 W = 3;
// Variables local to an aggregate, and aggregate results.
constexpr int64 A = 4;
constexpr int64 B = 5;
constexpr int64 S = 6;
constexpr int64 T = 7;

// The rule shapes a stratum can take; the first stratum of the program from seed s takes
// shape s mod SHAPES, so consecutive seeds meet every shape.
constexpr int64 SHAPES = 29;

RefTerm var(int64 index) {
    return RefTerm::variable(index);
}
RefTerm num(int64 value) {
    return RefTerm::constant(value);
}

RefAtom atom(const std::string& predicate, std::vector<RefTerm> terms) {
    return RefAtom{predicate, std::move(terms)};
}
RefAtom negatedAtom(const std::string& predicate, std::vector<RefTerm> terms) {
    return RefAtom{predicate, std::move(terms), true};
}

RefRule rule(RefAtom head, std::vector<RefAtom> body, std::vector<RefAssignment> assignments = {},
             std::vector<RefCondition> conditions = {}, std::vector<RefAggregate> aggregates = {}) {
    return RefRule{std::move(head), std::move(body), std::move(assignments), std::move(conditions),
                   std::move(aggregates)};
}

// `target = #function{terms : body}` with inferred groups.
RefAggregate aggregate(int64 target, RefAggregateFunction function, std::vector<RefTerm> terms,
                       std::vector<RefAtom> body, std::vector<RefCondition> conditions = {}) {
    return RefAggregate{target, function, std::move(terms), {}, std::move(body), std::move(conditions)};
}

// The comparison that holds exactly when the given one holds with its operands swapped.
RefComparison flipped(RefComparison comparison) {
    switch (comparison) {
    case RefComparison::LESS:
        return RefComparison::GREATER;
    case RefComparison::LESS_OR_EQUAL:
        return RefComparison::GREATER_OR_EQUAL;
    case RefComparison::GREATER:
        return RefComparison::LESS;
    case RefComparison::GREATER_OR_EQUAL:
        return RefComparison::LESS_OR_EQUAL;
    default:
        return comparison;
    }
}

class Generator {
public:
    explicit Generator(uint64 seed) : random_(seed) {}

    RefProgram generate(int64 firstShape) {
        nodes_ = pick(5, 12);
        program_.facts["e"] = randomGraph(nodes_, 3 * nodes_);
        program_.facts["f"] = randomGraph(nodes_ / 2, nodes_);
        for (int64 node = 1; node <= nodes_; node++) {
            program_.facts["v"].insert({node});
        }
        program_.facts["m"] = randomSubset();
        binaries_ = {"e", "f"};
        unaries_ = {"v", "m"};
        addStratum(firstShape);
        for (int64 strata = pick(1, 3); strata > 0; strata--) {
            addStratum(pick(0, SHAPES - 1));
        }
        return program_;
    }

private:
    int64 pick(int64 low, int64 high) { return std::uniform_int_distribution<int64>(low, high)(random_); }
    std::string binary() { return binaries_[pick(0, int64(binaries_.size()) - 1)]; }
    std::string unary() { return unaries_[pick(0, int64(unaries_.size()) - 1)]; }
    RefComparison comparison() { return RefComparison(pick(0, 5)); }
    RefComparison order() { return RefComparison(pick(int64(RefComparison::LESS), 5)); }
    RefAggregateFunction function() { return RefAggregateFunction(pick(0, 3)); }
    // `left order right`, written either way round.
    RefCondition inequality(RefTerm left, RefTerm right) {
        const RefComparison chosen = order();
        return pick(0, 1) == 0 ? RefCondition{left, chosen, right} : RefCondition{right, flipped(chosen), left};
    }
    std::string fresh() { return "p" + std::to_string(nextName_++); }

    // Between minimum and maximum distinct edges over nodes 1..nodes_, self-loops included.
    Relation randomGraph(int64 minimum, int64 maximum) {
        Relation edges;
        const int64 wanted = pick(minimum, maximum);
        while (int64(edges.size()) < wanted) {
            edges.insert({pick(1, nodes_), pick(1, nodes_)});
        }
        return edges;
    }

    Relation randomSubset() {
        Relation nodes;
        for (int64 node = 1; node <= nodes_; node++) {
            if (pick(0, 2) == 0) {
                nodes.insert({node});
            }
        }
        nodes.insert({pick(1, nodes_)});
        return nodes;
    }

    // The usual base rule of a recursion: p(X,Y) :- a(X,Y).
    static RefRule copyRule(const std::string& head, const std::string& source) {
        return rule(atom(head, {var(X), var(Y)}), {atom(source, {var(X), var(Y)})});
    }

    void addStratum(int64 shape) {
        const std::string p = fresh();
        const std::string a = binary();
        const std::string b = binary();
        std::vector<RefRule> rules;
        bool unaryHead = false;
        switch (shape) {
        case 0: // join
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(a, {var(X), var(Z)}), atom(b, {var(Z), var(Y)})}));
            break;
        case 1: // right-linear closure
            rules.push_back(copyRule(p, a));
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(p, {var(X), var(Z)}), atom(a, {var(Z), var(Y)})}));
            break;
        case 2: // left-linear closure
            rules.push_back(copyRule(p, a));
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(a, {var(X), var(Z)}), atom(p, {var(Z), var(Y)})}));
            break;
        case 3: // non-linear closure
            rules.push_back(copyRule(p, a));
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(p, {var(X), var(Z)}), atom(p, {var(Z), var(Y)})}));
            break;
        case 4: { // mutual recursion: alternating a- and b-steps
            const std::string q = fresh();
            rules.push_back(copyRule(p, a));
            rules.push_back(rule(atom(q, {var(X), var(Y)}), {atom(p, {var(X), var(Z)}), atom(b, {var(Z), var(Y)})}));
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(q, {var(X), var(Z)}), atom(a, {var(Z), var(Y)})}));
            binaries_.push_back(q);
            break;
        }
        case 5: // difference
            rules.push_back(
                rule(atom(p, {var(X), var(Y)}), {atom(a, {var(X), var(Y)}), negatedAtom(b, {var(X), var(Y)})}));
            break;
        case 6: // complement within a domain
            rules.push_back(rule(atom(p, {var(X), var(Y)}),
                                 {atom(unary(), {var(X)}), atom(unary(), {var(Y)}), negatedAtom(a, {var(X), var(Y)})}));
            break;
        case 7: { // comparison between columns or with a constant
            const RefTerm right = pick(0, 1) == 0 ? var(Y) : num(pick(1, nodes_));
            rules.push_back(
                rule(atom(p, {var(X), var(Y)}), {atom(a, {var(X), var(Y)})}, {}, {{var(X), comparison(), right}}));
            break;
        }
        case 8: // addition
            rules.push_back(
                rule(atom(p, {var(X), var(W)}), {atom(a, {var(X), var(Y)})}, {{W, var(Y), num(pick(0, 3))}}));
            break;
        case 9: // same generation
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(a, {var(Z), var(X)}), atom(a, {var(Z), var(Y)})}, {},
                                 {{var(X), RefComparison::UNEQUAL, var(Y)}}));
            rules.push_back(rule(atom(p, {var(X), var(Y)}),
                                 {atom(a, {var(Z), var(X)}), atom(p, {var(Z), var(W)}), atom(a, {var(W), var(Y)})}));
            break;
        case 10: { // reachability avoiding the nodes of a lower predicate
            const std::string avoided = unary();
            rules.push_back(
                rule(atom(p, {var(X), var(Y)}), {atom(a, {var(X), var(Y)}), negatedAtom(avoided, {var(Y)})}));
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(p, {var(X), var(Z)}), atom(a, {var(Z), var(Y)}),
                                                             negatedAtom(avoided, {var(Y)})}));
            break;
        }
        case 11: // projection, from a constant source or from any
            unaryHead = true;
            if (pick(0, 1) == 0) {
                rules.push_back(rule(atom(p, {var(Y)}), {atom(a, {num(pick(1, nodes_)), var(Y)})}));
            } else {
                rules.push_back(rule(atom(p, {var(X)}), {atom(a, {var(X), var(Y)})}));
            }
            break;
        case 12: // unary difference
            unaryHead = true;
            rules.push_back(rule(atom(p, {var(X)}), {atom(unary(), {var(X)}), negatedAtom(unary(), {var(X)})}));
            break;
        case 13: // union with a reversed relation
            rules.push_back(copyRule(p, a));
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(b, {var(Y), var(X)})}));
            break;
        case 14: // recursion through an addition, bounded by a comparison
            rules.push_back(copyRule(p, a));
            rules.push_back(rule(atom(p, {var(X), var(W)}), {atom(p, {var(X), var(Y)})}, {{W, var(Y), num(1)}},
                                 {{var(W), RefComparison::LESS_OR_EQUAL, num(nodes_ + pick(0, 4))}}));
            break;
        case 15: // closure extended on both sides by two recursive rules of one head
            rules.push_back(copyRule(p, a));
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(p, {var(X), var(Z)}), atom(a, {var(Z), var(Y)})}));
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(a, {var(X), var(Z)}), atom(p, {var(Z), var(Y)})}));
            break;
        case 16: // unary reachability with a comparison inside the recursion
            unaryHead = true;
            rules.push_back(rule(atom(p, {var(X)}), {atom(unary(), {var(X)})}));
            rules.push_back(rule(atom(p, {var(Y)}), {atom(p, {var(X)}), atom(a, {var(X), var(Y)})}, {},
                                 {{var(X), comparison(), var(Y)}}));
            break;
        case 17: // triangles, and loops found through a repeated variable
            rules.push_back(rule(atom(p, {var(X), var(Y)}),
                                 {atom(a, {var(X), var(Y)}), atom(b, {var(Y), var(Z)}), atom(a, {var(Z), var(X)})}));
            rules.push_back(rule(atom(p, {var(X), var(X)}), {atom(b, {var(X), var(X)})}));
            break;
        case 18: { // a constant in the head
            const RefTerm constant = num(pick(1, nodes_));
            rules.push_back(rule(atom(p, {var(X), constant}), {atom(a, {var(X), var(Y)}), atom(unary(), {var(Y)})}));
            break;
        }
        case 20: { // an aggregate per node of a lower predicate, over its successors or its edges
            const std::vector<std::vector<RefTerm>> termLists = {{var(A)}, {var(A), var(X)}, {var(X), var(A)}};
            const std::string groups = unary();
            const RefAggregate aggregated =
                aggregate(S, function(), termLists[pick(0, 2)], {atom(a, {var(X), var(A)})});
            rules.push_back(rule(atom(p, {var(X), var(S)}), {atom(groups, {var(X)})}, {}, {}, {aggregated}));
            break;
        }
        case 21: { // a global aggregate over one column or whole rows
            unaryHead = true;
            std::vector<RefTerm> terms = {var(A)};
            if (pick(0, 1) == 0) {
                terms.push_back(var(B));
            }
            rules.push_back(rule(atom(p, {var(S)}), {}, {}, {},
                                 {aggregate(S, function(), terms, {atom(a, {var(A), var(B)})})}));
            break;
        }
        case 22: { // explicit groups: the aggregate alone produces the rows
            RefAggregate grouped = aggregate(S, function(), {var(A)}, {atom(a, {var(X), var(A)})});
            grouped.groups = {X};
            rules.push_back(rule(atom(p, {var(X), var(S)}), {}, {}, {}, {grouped}));
            break;
        }
        case 23: { // an aggregate over a join, its result possibly filtered
            // Through the dense "e" several paths reach one node, which the set of terms holds once.
            const std::string groups = unary();
            std::vector<RefCondition> filters;
            if (pick(0, 1) == 0) {
                filters.push_back({var(S), order(), num(pick(1, 2 * nodes_))});
            }
            const RefAggregate aggregated =
                aggregate(S, function(), {var(B)}, {atom(a, {var(X), var(A)}), atom("e", {var(A), var(B)})});
            rules.push_back(rule(atom(p, {var(X), var(S)}), {atom(groups, {var(X)})}, {}, filters, {aggregated}));
            break;
        }
        case 24: // two aggregates over the same input, combined by an addition
            rules.push_back(rule(atom(p, {var(X), var(W)}), {atom(a, {var(X), var(Y)})}, {{W, var(S), var(T)}}, {},
                                 {aggregate(S, RefAggregateFunction::MIN, {var(A)}, {atom(b, {var(X), var(A)})}),
                                  aggregate(T, RefAggregateFunction::MAX, {var(A)}, {atom(b, {var(X), var(A)})})}));
            break;
        case 25: { // an inequality join of two unary predicates
            std::vector<RefAtom> body = {atom(unary(), {var(X)}), atom(unary(), {var(Y)})};
            rules.push_back(rule(atom(p, {var(X), var(Y)}), std::move(body), {}, {inequality(var(X), var(Y))}));
            break;
        }
        case 26: // an inequality join on the second columns of two binary predicates
            rules.push_back(rule(atom(p, {var(X), var(Y)}), {atom(a, {var(X), var(Z)}), atom(b, {var(Y), var(W)})}, {},
                                 {inequality(var(Z), var(W))}));
            break;
        case 27: { // the rank of each node among a lower predicate: an inequality join inside an aggregate
            const std::string groups = unary();
            std::vector<RefAtom> body = {atom(unary(), {var(X)}), atom(unary(), {var(A)})};
            const RefAggregate rank =
                aggregate(S, RefAggregateFunction::COUNT, {var(A)}, std::move(body), {inequality(var(A), var(X))});
            rules.push_back(rule(atom(p, {var(X), var(S)}), {atom(groups, {var(X)})}, {}, {}, {rank}));
            break;
        }
        case 28: // recursion through an inequality join
            unaryHead = true;
            rules.push_back(rule(atom(p, {var(X)}), {atom(a, {var(X), num(pick(1, nodes_))})}));
            rules.push_back(rule(atom(p, {var(Y)}), {atom(p, {var(X)}), atom(b, {var(Y), var(Z)})}, {},
                                 {inequality(var(X), var(Y)), {var(Z), RefComparison::UNEQUAL, var(X)}}));
            break;
        default: // the sum of two columns, filtered
            rules.push_back(rule(atom(p, {var(X), var(W)}), {atom(a, {var(X), var(Y)})}, {{W, var(X), var(Y)}},
                                 {{var(W), comparison(), num(pick(2, 2 * nodes_))}}));
            break;
        }
        (unaryHead ? unaries_ : binaries_).push_back(p);
        program_.strata.push_back(std::move(rules));
    }

    std::mt19937_64 random_;
    int64 nodes_ = 0;
    int nextName_ = 0;
    RefProgram program_;
    std::vector<std::string> binaries_;
    std::vector<std::string> unaries_;
};

} // namespace

RefProgram randomProgram(uint64 seed) {
    return Generator(seed).generate(int64(seed % SHAPES));
}

} // namespace orvane::driver_test
