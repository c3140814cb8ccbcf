#include "reference_datalog.hpp"

#include <algorithm>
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

Tuple valuesOf(const std::vector<RefTerm>& terms, const Bindings& bindings) {
    Tuple tuple;
    for (const RefTerm& term : terms) {
        tuple.push_back(valueOf(term, bindings));
    }
    return tuple;
}

Tuple instantiate(const RefAtom& atom, const Bindings& bindings) {
    return valuesOf(atom.terms, bindings);
}

const Relation& relationOf(const Database& database, const std::string& predicate) {
    static const Relation EMPTY;
    auto found = database.find(predicate);
    return found == database.end() ? EMPTY : found->second;
}

bool conditionsHold(const std::vector<RefCondition>& conditions, const Bindings& bindings) {
    for (const RefCondition& condition : conditions) {
        if (!holds(condition.comparison, valueOf(condition.left, bindings), valueOf(condition.right, bindings))) {
            return false;
        }
    }
    return true;
}

// The set of term tuples per group value, from every match of the aggregate's body that
// agrees with the rule's bindings.
using AggregateGroups = std::map<Tuple, Relation>;

void collectGroups(const RefAggregate& aggregate, size_t next, const Bindings& bindings, const Database& database,
                   AggregateGroups& groups) {
    if (next == aggregate.body.size()) {
        if (conditionsHold(aggregate.conditions, bindings)) {
            Tuple key;
            for (int64 group : aggregate.groups) {
                key.push_back(bindings.at(group));
            }
            groups[key].insert(valuesOf(aggregate.terms, bindings));
        }
        return;
    }
    for (const Tuple& tuple : relationOf(database, aggregate.body[next].predicate)) {
        Bindings extended = bindings;
        if (match(aggregate.body[next], tuple, extended)) {
            collectGroups(aggregate, next + 1, extended, database, groups);
        }
    }
}

int64 fold(RefAggregateFunction function, const Relation& tuples) {
    if (function == RefAggregateFunction::COUNT) {
        return int64(tuples.size());
    }
    int64 result = function == RefAggregateFunction::SUM ? 0 : tuples.begin()->front();
    for (const Tuple& tuple : tuples) {
        const int64 value = tuple.front();
        result = function == RefAggregateFunction::SUM ? result + value
                 : function == RefAggregateFunction::MIN ? std::min(result, value)
                                                         : std::max(result, value);
    }
    return result;
}

void finishRule(const RefRule& rule, Bindings bindings, const Database& database, Relation& derived) {
    for (const RefAssignment& assignment : rule.assignments) {
        bindings[assignment.target] = valueOf(assignment.left, bindings) + valueOf(assignment.right, bindings);
    }
    if (!conditionsHold(rule.conditions, bindings)) {
        return;
    }
    for (const RefAtom& atom : rule.body) {
        if (atom.negated && relationOf(database, atom.predicate).count(instantiate(atom, bindings)) > 0) {
            return;
        }
    }
    derived.insert(instantiate(rule.head, bindings));
}

// Binds the target (and explicit groups) of the aggregates from index `next` on, once per
// non-empty group.
void aggregateFrom(const RefRule& rule, size_t next, const Bindings& bindings, const Database& database,
                   Relation& derived) {
    if (next == rule.aggregates.size()) {
        finishRule(rule, bindings, database, derived);
        return;
    }
    const RefAggregate& aggregate = rule.aggregates[next];
    AggregateGroups groups;
    collectGroups(aggregate, 0, bindings, database, groups);
    for (const auto& [key, tuples] : groups) {
        Bindings extended = bindings;
        for (size_t i = 0; i < key.size(); i++) {
            extended[aggregate.groups[i]] = key[i];
        }
        extended[aggregate.target] = fold(aggregate.function, tuples);
        aggregateFrom(rule, next + 1, extended, database, derived);
    }
}

// Binds the positive atoms from index `next` on, in body order.
void joinFrom(const RefRule& rule, size_t next, const Bindings& bindings, const Database& database, Relation& derived) {
    while (next < rule.body.size() && rule.body[next].negated) {
        next++;
    }
    if (next == rule.body.size()) {
        aggregateFrom(rule, 0, bindings, database, derived);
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

std::string conditionText(const RefCondition& condition) {
    return termText(condition.left) + " " + comparisonText(condition.comparison) + " " + termText(condition.right);
}

const char* functionText(RefAggregateFunction function) {
    switch (function) {
    case RefAggregateFunction::SUM:
        return "#sum";
    case RefAggregateFunction::MIN:
        return "#min";
    case RefAggregateFunction::MAX:
        return "#max";
    case RefAggregateFunction::COUNT:
        return "#count";
    }
    throw std::logic_error("unknown aggregate function");
}

std::string aggregateText(const RefAggregate& aggregate) {
    std::string text = termText(RefTerm::variable(aggregate.target)) + " = " + functionText(aggregate.function) + "{";
    for (size_t i = 0; i < aggregate.terms.size(); i++) {
        text += (i > 0 ? ", " : "") + termText(aggregate.terms[i]);
    }
    for (size_t i = 0; i < aggregate.groups.size(); i++) {
        text += (i > 0 ? ", " : " ; ") + termText(RefTerm::variable(aggregate.groups[i]));
    }
    std::vector<std::string> literals;
    for (const RefAtom& atom : aggregate.body) {
        literals.push_back(atomText(atom));
    }
    for (const RefCondition& condition : aggregate.conditions) {
        literals.push_back(conditionText(condition));
    }
    for (size_t i = 0; i < literals.size(); i++) {
        text += (i > 0 ? ", " : " : ") + literals[i];
    }
    return text + "}";
}

} // namespace

std::string ruleText(const RefRule& rule) {
    std::vector<std::string> literals;
    for (const RefAtom& atom : rule.body) {
        literals.push_back(atomText(atom));
    }
    for (const RefAggregate& aggregate : rule.aggregates) {
        literals.push_back(aggregateText(aggregate));
    }
    for (const RefAssignment& assignment : rule.assignments) {
        literals.push_back(termText(RefTerm::variable(assignment.target)) + " = " + termText(assignment.left) + " + " +
                           termText(assignment.right));
    }
    for (const RefCondition& condition : rule.conditions) {
        literals.push_back(conditionText(condition));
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
