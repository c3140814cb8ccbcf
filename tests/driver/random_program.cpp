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

// The rule shapes a stratum can take; the first stratum of the program from seed s takes
// shape s mod SHAPES, so consecutive seeds meet every shape.
constexpr int64 SHAPES = 20;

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
             std::vector<RefCondition> conditions = {}) {
    return RefRule{std::move(head), std::move(body), std::move(assignments), std::move(conditions)};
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
