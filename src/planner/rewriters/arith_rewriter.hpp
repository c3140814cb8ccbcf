#pragma once

#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "planner/rewriters/rewriter.hpp"

namespace orvane {

class Atom;
class Term;

// Moves every computation, constant and repeated variable out of the head and the
// non-builtin body atoms into comparisons over fresh variables "#ARITH<n>", turns guarded
// aggregates into assignments, flattens nested arithmetic and binds the constants of
// comparisons by constant assignments. The comparisons end up behind all other body atoms.
class ArithRewriter : public Rewriter {
public:
    void rewrite(Rule& rule) override;

    // Takes the first arithmetic or constant term out of the atom: #ARITHn == term.
    Atom extractArith(Atom& atom);
    // Finds a variable that the atom names twice.
    bool containsSharedVariables(Atom& atom, std::string& name);
    // Gives every repeat of the variable a fresh variable: name == #ARITHn for each.
    std::vector<Atom> removeSharedVariables(Atom& atom, std::string& name);
    // Turns a guarded aggregate into #ARITHn = #agg{...} plus the guard comparisons.
    std::vector<Atom> rewriteAggregate(Atom& atom);
    // Replaces arithmetic operands of arithmetic terms by fresh variables, appending their
    // definitions to the list until no nesting is left.
    void extractNestedArith(std::vector<Atom>& atoms);
    // Takes one constant out of a comparison: #ARITHn = constant.
    Atom extractConstantBuiltinArith(Term& left, Term& right);

private:
    Term nextVariable();

    uint64 counter_ = 0;
};

// Whether the builtin is a constant assignment whose variable no atom of the body uses.
bool isConstantAssignment(const Atom& atom, const std::vector<Atom>& body);

} // namespace orvane
