#include "planner/rewriters/filter_push_down_rewriter.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/error_handler.hpp"
#include "parser/atom.hpp"
#include "parser/predicate.hpp"
#include "parser/rule.hpp"
#include "planner/rewriters/rewriter_messages.hpp"

namespace orvane {

namespace {

bool allBound(const std::unordered_set<std::string>& needed, const std::unordered_set<std::string>& bound) {
    for (const auto& name : needed) {
        if (bound.count(name) == 0) {
            return false;
        }
    }
    return true;
}

bool isVariableNamed(const Term& term, const std::string& name) {
    return term.getType() == TermType::VARIABLE && !term.isAnonymous() &&
           term.getValue().getValueUnsafe<std::string>() == name;
}

bool reads(const Term& term, const std::string& name) {
    std::unordered_set<std::string> names;
    term.getVariables(names);
    return names.count(name) != 0;
}

// The variable of a constant assignment, which the planner reads from the first term.
Term& assignedVariable(Atom& atom) {
    auto& terms = atom.getTerms();
    return terms[0].getType() == TermType::VARIABLE ? terms[0] : terms[1];
}

bool containsSubtraction(const Term& term) {
    const auto& operators = term.getOperators();
    return term.getType() == TermType::ARITH &&
           std::find(operators.begin(), operators.end(), Operator::SUBTRACTION) != operators.end();
}

// One past the largest n of the rule's variables "#ARITH<n>".
uint64 firstFreeVariableNumber(const Rule& rule) {
    std::unordered_set<std::string> names;
    rule.getVariablesInHead(names);
    rule.getVariablesInBody(names);
    const std::string prefix = Predicate::INTERNAL_VARS_PREFIX;
    uint64 next = 0;
    for (const auto& name : names) {
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            std::all_of(name.begin() + prefix.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            next = std::max<uint64>(next, std::stoull(name.substr(prefix.size())) + 1);
        }
    }
    return next;
}

void putVariableFirst(Atom& atom) {
    auto& terms = atom.getTerms();
    if (terms[0].getType() != TermType::VARIABLE) {
        std::swap(terms[0], terms[1]);
    }
}

} // namespace

void FilterPushDownRewriter::rewrite(Rule& rule) {
    const uint64 nextVariable = firstFreeVariableNumber(rule);
    std::vector<Atom> body = std::move(rule.getBody());
    State state{body, {}, {}, {}, nextVariable};

    std::unordered_set<std::string> allVariables;
    for (const auto& atom : body) {
        atom.getVariables(allVariables);
    }
    // Negated atoms bind nothing: they test rows whose variables earlier atoms have bound.
    for (uint64 i = 0; i < body.size(); i++) {
        Atom& atom = body[i];
        Pending entry{i, {}};
        if (atom.getType() == AtomType::AGGREGATION) {
            atom.getAggSharedVariables(allVariables, entry.needed);
            for (const auto& term : atom.getAssignmentTerms()) {
                if (term.getType() == TermType::VARIABLE) {
                    entry.needed.erase(term.getValue().getValueUnsafe<std::string>());
                }
            }
        } else if (atom.getType() == AtomType::BUILTIN || atom.isNegative()) {
            atom.getVariables(entry.needed);
        } else {
            continue;
        }
        state.pending.push_back(std::move(entry));
    }

    for (uint64 i = 0; i < body.size(); i++) {
        const Atom& atom = body[i];
        if (atom.getType() != AtomType::BUILTIN && atom.getType() != AtomType::AGGREGATION && !atom.isNegative()) {
            place(state, i);
            insertAtoms(state);
        }
    }
    for (auto& entry : state.pending) {
        if (!entry.placed && body[entry.index].getType() == AtomType::AGGREGATION) {
            entry.placed = true;
            place(state, entry.index);
            insertAtoms(state);
        }
    }
    // An atom left over is reported with the rule whole again: the placed atoms in their new
    // order, then the ones left.
    std::string unplaceable;
    for (const auto& entry : state.pending) {
        if (!entry.placed) {
            if (unplaceable.empty()) {
                unplaceable = body[entry.index].toString();
            }
            state.newBody.push_back(std::move(body[entry.index]));
        }
    }
    rule.setBody(std::move(state.newBody));
    if (!unplaceable.empty()) {
        ErrorHandler::errorGeneric(planner_messages::UNPLACEABLE_ATOM + unplaceable + ".");
    }
}

void FilterPushDownRewriter::place(State& state, uint64 index) {
    Atom& atom = state.body[index];
    atom.getVariables(state.bound);
    state.newBody.push_back(std::move(atom));
}

void FilterPushDownRewriter::insertAtoms(State& state) {
    auto& pending = state.pending;
    auto atomOf = [&state](const Pending& entry) -> Atom& { return state.body[entry.index]; };

    // Constant assignments first, so their variables are there for everything after them.
    for (auto& entry : pending) {
        if (entry.placed) {
            continue;
        }
        Atom& atom = atomOf(entry);
        if (atom.isConstantAssignment() &&
            state.bound.count(assignedVariable(atom).getValue().getValueUnsafe<std::string>()) == 0) {
            putVariableFirst(atom);
            atom.setBinop(Binop::ASSIGN);
            entry.placed = true;
            place(state, entry.index);
        }
    }

    // Assignments and aggregates; each one placed may enable an earlier one.
    for (uint64 i = 0; i < pending.size();) {
        Pending& entry = pending[i];
        if (entry.placed) {
            i++;
            continue;
        }
        Atom& atom = atomOf(entry);
        bool assignment = atom.getType() == AtomType::BUILTIN && !atom.isOrBuiltin() &&
                          (atom.getBinop() == Binop::ASSIGN || atom.getBinop() == Binop::EQUAL) &&
                          isAssignmentPossibleToEvaluate(state.bound, entry.needed, atom);
        bool aggregate = atom.getType() == AtomType::AGGREGATION && allBound(entry.needed, state.bound);
        if (!assignment && !aggregate) {
            i++;
            continue;
        }
        atom.setBinop(Binop::ASSIGN);
        entry.placed = true;
        place(state, entry.index);
        i = 0;
    }

    // Filters over bound variables; an assignment whose variable is bound already tests it.
    for (auto& entry : pending) {
        if (entry.placed) {
            continue;
        }
        Atom& atom = atomOf(entry);
        if (atom.getType() == AtomType::AGGREGATION || atom.isNegative() || !allBound(entry.needed, state.bound)) {
            continue;
        }
        if (atom.getBinop() == Binop::ASSIGN) {
            atom.setBinop(Binop::EQUAL);
        }
        assignSubtractions(state, atom);
        entry.placed = true;
        place(state, entry.index);
    }

    // Negated atoms last: a join absorbs the comparisons right behind it, which must not be
    // filters of the rows a negation lets pass.
    for (auto& entry : pending) {
        if (!entry.placed && atomOf(entry).isNegative() && allBound(entry.needed, state.bound)) {
            entry.placed = true;
            place(state, entry.index);
        }
    }
}

void FilterPushDownRewriter::assignSubtractions(State& state, Atom& filter) {
    for (auto& term : filter.getTerms()) {
        if (!containsSubtraction(term)) {
            continue;
        }
        std::string name = Predicate::INTERNAL_VARS_PREFIX + std::to_string(state.nextVariable++);
        std::vector<Term> terms;
        terms.push_back(Term::createVariable(std::string(name)));
        terms.push_back(std::move(term));
        state.newBody.push_back(Atom::createBuiltinAtom(std::move(terms), Binop::ASSIGN));
        state.bound.insert(name);
        // The filter reads the difference as a chain of one operand: a join takes only a
        // comparison of two plain variables as a join condition, and this value is computed
        // after the atom that the filter follows, too late for that atom's join.
        term = Term();
        term.setType(TermType::ARITH);
        term.getOperands().push_back(Term::createVariable(std::move(name)));
    }
}

bool FilterPushDownRewriter::isAssignmentPossibleToEvaluate(const std::unordered_set<std::string>& bound,
                                                            const std::unordered_set<std::string>& needed,
                                                            Atom& atom) {
    if (atom.isConstantAssignment()) {
        return bound.count(assignedVariable(atom).getValue().getValueUnsafe<std::string>()) == 0;
    }
    const std::string* unbound = nullptr;
    for (const auto& name : needed) {
        if (bound.count(name) == 0) {
            if (unbound != nullptr) {
                return false;
            }
            unbound = &name;
        }
    }
    if (unbound == nullptr) {
        return false;
    }
    // Only a side that is the variable itself can receive the value, and only from a side
    // that does not read it: neither X + 1 = Y nor X = Y + X gives X a value.
    auto& terms = atom.getTerms();
    if (isVariableNamed(terms[0], *unbound) && !reads(terms[1], *unbound)) {
        atom.setBinop(Binop::ASSIGN);
        return true;
    }
    if (isVariableNamed(terms[1], *unbound) && !reads(terms[0], *unbound)) {
        std::swap(terms[0], terms[1]);
        atom.setBinop(Binop::ASSIGN);
        return true;
    }
    return false;
}

} // namespace orvane
