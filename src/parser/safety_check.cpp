#include "parser/safety_check.hpp"

#include "parser/atom.hpp"
#include "parser/predicate.hpp"
#include "parser/rule.hpp"

namespace orvane {

namespace {

bool isAssignment(Binop op) { return op == Binop::EQUAL || op == Binop::ASSIGN; }

bool allBound(const Term& term, const std::unordered_set<std::string>& bound) {
    std::unordered_set<std::string> variables;
    term.getVariables(variables);
    for (const std::string& name : variables) {
        if (bound.count(name) == 0) {
            return false;
        }
    }
    return true;
}

// The two guards of a one-function aggregate with their comparisons; 0 marks a missing guard.
template <class Visit>
void forEachGuard(const Atom& aggregate, Visit&& visit) {
    if (aggregate.isMultiAggregate()) {
        return;
    }
    const std::vector<Term>& terms = aggregate.getTerms();
    for (uint64 i = 0; i < 2 && i < terms.size(); i++) {
        const Binop op = aggregate.getBinop(i);
        if (op != Binop::NONE) {
            visit(terms[i], op);
        }
    }
}

// The variables an aggregate's elements, groups and literals mention.
void addInnerVariables(const Atom& aggregate, std::unordered_set<std::string>& out) {
    for (const Term& element : aggregate.getAggTerms()) {
        element.getVariables(out);
    }
    aggregate.getAggAtomsVariables(out);
}

void addGroupVariables(const Atom& aggregate, std::unordered_set<std::string>& out) {
    for (const Term& group : aggregate.getAggGroupTerms()) {
        group.getVariables(out);
    }
}

} // namespace

bool SafetyCheck::isSafe(const Rule& rule) {
    for (const auto* atoms : {&rule.getHead(), &rule.getBody()}) {
        for (const Atom& atom : *atoms) {
            if (atom.containsRange()) {
                return false;
            }
        }
    }
    Names required;
    for (const Atom& head : rule.getHead()) {
        head.getVariables(required);
    }
    return bindsAll(rule.getBody(), std::move(required));
}

bool SafetyCheck::bindsAll(const std::vector<Atom>& literals, Names required) {
    Names bound;
    for (const Atom& literal : literals) {
        if (!literal.isNegative()) {
            addBound(literal, bound);
        }
    }
    bindAssignments(literals, bound);
    for (const Atom& literal : literals) {
        addRequired(literal, required);
        if (literal.getType() == AtomType::AGGREGATION &&
            (!aggregateIsSafe(literal) || !globalsBoundOutside(literals, literal, required))) {
            return false;
        }
    }
    for (const std::string& name : required) {
        if (bound.count(name) == 0) {
            return false;
        }
    }
    return true;
}

bool SafetyCheck::aggregateIsSafe(const Atom& aggregate) {
    Names required;
    for (const Term& element : aggregate.getAggTerms()) {
        element.getVariables(required);
    }
    for (const Term& group : aggregate.getAggGroupTerms()) {
        group.getVariables(required);
    }
    // The row identifier is the engine's own, not a variable a literal binds.
    required.erase(Predicate::INTERNAL_ID_VAR);
    return bindsAll(aggregate.getAggsAtoms(), std::move(required));
}

bool SafetyCheck::globalsBoundOutside(const std::vector<Atom>& literals, const Atom& aggregate,
                                      const Names& required) {
    Names inner;
    addInnerVariables(aggregate, inner);
    Names groups;
    addGroupVariables(aggregate, groups);
    // A variable the aggregate assigns cannot also be one it aggregates over: its value
    // would be needed to compute itself.
    Names assigned;
    if (aggregate.isMultiAggregate()) {
        aggregate.getVariables(assigned);
    }
    forEachGuard(aggregate, [&](const Term& guard, Binop op) {
        if (isAssignment(op) && isNamedVariable(guard)) {
            assigned.insert(variableName(guard));
        }
    });
    for (const std::string& name : assigned) {
        if (groups.count(name) == 0 && inner.count(name) != 0) {
            return false;
        }
    }
    Names outer = required;
    Names boundOutside;
    for (const Atom& literal : literals) {
        if (&literal == &aggregate) {
            continue;
        }
        literal.getVariables(outer);
        if (!literal.isNegative()) {
            addBound(literal, boundOutside);
        }
    }
    bindAssignments(literals, boundOutside, &aggregate);
    // Variables shared with the rest of the rule select the aggregate's rows, so they must be
    // bound before it, never through its own result.
    for (const std::string& name : inner) {
        if (outer.count(name) != 0 && groups.count(name) == 0 && boundOutside.count(name) == 0) {
            return false;
        }
    }
    return true;
}

void SafetyCheck::addBound(const Atom& literal, Names& bound) {
    switch (literal.getType()) {
    case AtomType::CLASSICAL:
    case AtomType::EXTERNAL:
        // Only a whole-argument variable takes its value from a row; one inside an arithmetic
        // argument must be bound elsewhere before the argument can be computed.
        for (const Term& term : literal.getTerms()) {
            if (isNamedVariable(term)) {
                bound.insert(variableName(term));
            }
        }
        break;
    case AtomType::AGGREGATION:
        if (literal.isMultiAggregate()) {
            literal.getVariables(bound);
            break;
        }
        for (const Term& group : literal.getAggGroupTerms()) {
            group.getVariables(bound);
        }
        forEachGuard(literal, [&](const Term& guard, Binop op) {
            if (isAssignment(op) && isNamedVariable(guard)) {
                bound.insert(variableName(guard));
            }
        });
        break;
    case AtomType::BUILTIN: break;
    }
}

void SafetyCheck::addRequired(const Atom& literal, Names& required) {
    if (literal.isNegative() || literal.getType() == AtomType::BUILTIN) {
        literal.getVariables(required);
        return;
    }
    if (literal.getType() == AtomType::CLASSICAL || literal.getType() == AtomType::EXTERNAL) {
        for (const Term& term : literal.getTerms()) {
            if (term.getType() != TermType::VARIABLE) {
                term.getVariables(required);
            }
        }
        return;
    }
    if (literal.getType() == AtomType::AGGREGATION) {
        forEachGuard(literal, [&](const Term& guard, Binop op) {
            if (!(isAssignment(op) && isNamedVariable(guard))) {
                guard.getVariables(required);
            }
        });
    }
}

void SafetyCheck::bindAssignments(const std::vector<Atom>& literals, Names& bound, const Atom* skipped) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (const Atom& literal : literals) {
            if (&literal == skipped || literal.getType() != AtomType::BUILTIN || literal.isNegative() || literal.getBinops().size() != 1 ||
                !isAssignment(literal.getBinop())) {
                continue;
            }
            const Term& left = literal.getTerms()[0];
            const Term& right = literal.getTerms()[1];
            for (auto [target, source] : {std::pair{&left, &right}, std::pair{&right, &left}}) {
                if (isNamedVariable(*target) && bound.count(variableName(*target)) == 0 && allBound(*source, bound)) {
                    bound.insert(variableName(*target));
                    changed = true;
                    break;
                }
            }
        }
    }
}

} // namespace orvane
