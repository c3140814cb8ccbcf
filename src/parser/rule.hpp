#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "core/numeric_types.hpp"
#include "parser/atom.hpp"
#include "core/col_modifier.hpp"

namespace orvane {

class Predicate;

// One rule of a program: head atoms (none for a constraint, several for a disjunctive head),
// body literals in source order, and the result modifiers of "#limit"/"#order_by" or SQL
// LIMIT/ORDER BY. A plain value that owns its atoms; copies are made with clone().
class Rule {
public:
    Rule() = default;
    Rule(Atom&& head, std::vector<Atom>&& body);
    Rule(Atom&& head, Atom&& bodyAtom);
    // Store a deep copy of the head.
    Rule(const Atom& head, std::vector<Atom>&& body);
    Rule(const Atom& head, Atom&& bodyAtom);
    Rule(Rule&& other) noexcept = default;
    // Moving a rule onto itself keeps it whole.
    Rule& operator=(Rule&& other) noexcept;
    Rule(const Rule&) = delete;
    Rule& operator=(const Rule&) = delete;

    // A single ground classical head atom and no body.
    bool isFact() const;
    bool isGround() const;
    bool isAStrongConstraint() const { return head_.empty(); }
    // Body aggregates only.
    bool containsAggregate() const;
    void replaceVariable(const std::string& from, const std::string& to);

    std::vector<Atom>& getBody() { return body_; }
    const std::vector<Atom>& getBody() const { return body_; }
    std::vector<Atom>& getHead() { return head_; }
    const std::vector<Atom>& getHead() const { return head_; }
    void setBody(std::vector<Atom>&& body) { body_ = std::move(body); }
    void addAtomInBody(Atom&& atom) { body_.push_back(std::move(atom)); }
    void addAtomInHead(Atom&& atom) { head_.push_back(std::move(atom)); }

    // At most this many result rows, when the rule has a limit (which may be 0).
    bool hasLimit() const { return hasLimit_; }
    uint64 getLimit() const { return limit_; }
    void setLimit(uint64 limit) {
        limit_ = limit;
        hasLimit_ = true;
    }
    std::vector<ColModifier>& getModifiers() { return modifiers_; }
    const std::vector<ColModifier>& getModifiers() const { return modifiers_; }
    void setModifiers(std::vector<ColModifier>&& modifiers) { modifiers_ = std::move(modifiers); }

    void getPredicatesInHead(std::unordered_set<Predicate*>& out) const;
    void getPredicatesInBody(std::unordered_set<Predicate*>& out) const;
    std::unordered_set<Predicate*> getPredicates() const;
    void getVariablesInHead(std::unordered_set<std::string>& out) const;
    void getVariablesInBody(std::unordered_set<std::string>& out) const;
    // The body's variables only: the aggregate rewriter looks for what an aggregate shares with
    // the rest of the body through it.
    void getVariables(std::unordered_set<std::string>& out) const;

    Rule clone() const;
    // "#limit N" and "#order_by ..." lines when set, then the compact rule line "H :- B1,B2.".
    std::string toString() const;

private:
    std::vector<Atom> body_;
    std::vector<Atom> head_;
    uint64 limit_ = 0;
    bool hasLimit_ = false;
    std::vector<ColModifier> modifiers_;
};

} // namespace orvane
