#include "reference_datalog.hpp"

#include <sstream>
#include <stdexcept>

namespace orvane::driver_test {

namespace {

using Bindings = std::map<int64, int64>;

int64 valueOf(const RefTerm& term, const Bindings& bindings) {
    return term.isVariable ? bindings.at(term.value) : term.value;
}

bool holds(RefComparison comparison, int64 left, int64 right) {
    switch (comparison) {
    case RefComparison::EQUAL:
        return left == right;
    case RefComparison::UNEQUAL:
        return left != right;
    case RefComparison::LESS:
        return left < right;
    case RefComparison::LESS_OR_EQUAL:
        return left <= right;
    case RefComparison::GREATER:
        return left > right;
    case RefComparison::GREATER_OR_EQUAL:
        return left >= right;
    }
    throw std::logic_error("unknown comparison");
}

const char* comparisonText(RefComparison comparison) {
    switch (comparison) {
    case RefComparison::EQUAL:
        return "=";
    case RefComparison::UNEQUAL:
        return "!=";
    case RefComparison::LESS:
        return "<";
    case RefComparison::LESS_OR_EQUAL:
        return "<=";
    case RefComparison::GREATER:
        return ">";
    case RefComparison::GREATER_OR_EQUAL:
        return ">=";
    }
    throw std::logic_error("unknown comparison");
}

// Extends bindings so that the atom's terms equal the tuple; false when they cannot.
bool match(const RefAtom& atom, const Tuple& tuple, Bindings& bindings) {
    for (size_t i = 0; i < atom.terms.size(); i++) {
        const RefTerm& term = atom.terms[i];
        if (!term.isVariable) {
            if (term.value != tuple[i]) {
                return false;
            }
            continue;
        }
        auto [bound, inserted] = bindings.emplace(term.value, tuple[i]);
        if (!inserted && bound->second != tuple[i]) {
            return false;
        }
    }
    return true;
}

Tuple instantiate(const RefAtom& atom, const Bindings& bindings) {
    Tuple tuple;
    for (const RefTerm& term : atom.terms) {
        tuple.push_back(valueOf(term, bindings));
    }
    return tuple;
}

const Relation& relationOf(const Database& database, const std::string& predicate) {
    static const Relation EMPTY;
    auto found = database.find(predicate);
    return found == database.end() ? EMPTY : found->second;
}

void completeRule(const RefRule& rule, Bindings bindings, const Database& database, Relation& derived) {
    for (const RefAssignment& assignment : rule.assignments) {
        bindings[assignment.target] = valueOf(assignment.left, bindings) + valueOf(assignment.right, bindings);
    }
    for (const RefCondition& condition : rule.conditions) {
        if (!holds(condition.comparison, valueOf(condition.left, bindings), valueOf(condition.right, bindings))) {
            return;
        }
    }
    for (const RefAtom& atom : rule.body) {
        if (atom.negated && relationOf(database, atom.predicate).count(instantiate(atom, bindings)) > 0) {
            return;
        }
    }
    derived.insert(instantiate(rule.head, bindings));
}

// Binds the positive atoms from index `next` on, in body order.
void joinFrom(const RefRule& rule, size_t next, const Bindings& bindings, const Database& database, Relation& derived) {
    while (next < rule.body.size() && rule.body[next].negated) {
        next++;
    }
    if (next == rule.body.size()) {
        completeRule(rule, bindings, database, derived);
        return;
    }
    const RefAtom& atom = rule.body[next];
    for (const Tuple& tuple : relationOf(database, atom.predicate)) {
        Bindings extended = bindings;
        if (match(atom, tuple, extended)) {
            joinFrom(rule, next + 1, extended, database, derived);
        }
    }
}

std::string termText(const RefTerm& term) {
    return term.isVariable ? "V" + std::to_string(term.value) : std::to_string(term.value);
}

std::string atomText(const RefAtom& atom) {
    std::string text = atom.negated ? "not " : "";
    text += atom.predicate + "(";
    for (size_t i = 0; i < atom.terms.size(); i++) {
        text += (i > 0 ? "," : "") + termText(atom.terms[i]);
    }
    return text + ")";
}

} // namespace

std::string ruleText(const RefRule& rule) {
    std::vector<std::string> literals;
    for (const RefAtom& atom : rule.body) {
        literals.push_back(atomText(atom));
    }
    for (const RefAssignment& assignment : rule.assignments) {
        literals.push_back(termText(RefTerm::variable(assignment.target)) + " = " + termText(assignment.left) + " + " +
                           termText(assignment.right));
    }
    for (const RefCondition& condition : rule.conditions) {
        literals.push_back(termText(condition.left) + " " + comparisonText(condition.comparison) + " " +
                           termText(condition.right));
    }
    std::string text = atomText(rule.head) + " :- ";
    for (size_t i = 0; i < literals.size(); i++) {
        text += (i > 0 ? ", " : "") + literals[i];
    }
    return text + ".";
}

std::string programText(const RefProgram& program) {
    std::ostringstream text;
    for (const auto& [predicate, relation] : program.facts) {
        for (const Tuple& tuple : relation) {
            text << predicate << "(";
            for (size_t i = 0; i < tuple.size(); i++) {
                text << (i > 0 ? "," : "") << tuple[i];
            }
            text << ").\n";
        }
    }
    for (const auto& stratum : program.strata) {
        for (const RefRule& rule : stratum) {
            text << ruleText(rule) << "\n";
        }
    }
    return text.str();
}

Database evaluateNaively(const RefProgram& program) {
    Database database = program.facts;
    for (const auto& stratum : program.strata) {
        for (const RefRule& rule : stratum) {
            database[rule.head.predicate];
        }
        bool changed = true;
        while (changed) {
            changed = false;
            for (const RefRule& rule : stratum) {
                Relation derived;
                joinFrom(rule, 0, {}, database, derived);
                Relation& head = database[rule.head.predicate];
                for (const Tuple& tuple : derived) {
                    changed = head.insert(tuple).second || changed;
                }
            }
        }
    }
    return database;
}

} // namespace orvane::driver_test
