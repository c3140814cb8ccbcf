#include "planner/rewriters/aggregates_rewriter.hpp"

#include <algorithm>
#include <utility>

#include "core/error_handler.hpp"
#include "parser/parser_context.hpp"
#include "parser/predicate.hpp"
#include "planner/rewriters/rewriter_messages.hpp"

namespace orvane {

namespace {

bool isIdentifier(const Term& term) {
    return isNamedVariable(term) && variableName(term) == Predicate::INTERNAL_ID_VAR;
}

// Equal atoms paired one to one, whatever their order.
bool sameBody(const std::vector<Atom>& left, const std::vector<Atom>& right) {
    if (left.empty() || left.size() != right.size()) {
        return false;
    }
    std::vector<bool> used(right.size(), false);
    for (const Atom& atom : left) {
        bool paired = false;
        for (uint64 j = 0; j < right.size() && !paired; j++) {
            if (!used[j] && right[j] == atom) {
                used[j] = true;
                paired = true;
            }
        }
        if (!paired) {
            return false;
        }
    }
    return true;
}

template <class Container>
bool sameSet(const Container& left, const Container& right) {
    if (left.size() != right.size()) {
        return false;
    }
    return std::all_of(left.begin(), left.end(), [&right](const std::string& name) {
        return std::find(right.begin(), right.end(), name) != right.end();
    });
}

void appendOnce(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
    }
}

std::vector<Atom> cloneAtoms(const std::vector<Atom>& atoms) {
    std::vector<Atom> copies;
    copies.reserve(atoms.size());
    for (const Atom& atom : atoms) {
        copies.push_back(atom.clone());
    }
    return copies;
}

} // namespace

AggregatesRewriter::AggInfo::AggInfo(const std::vector<Atom>& body, const std::unordered_set<std::string>& groups,
                                     std::vector<std::string>&& columns, bool distinct)
    : aggBody(cloneAtoms(body)), columnVariables(std::move(columns)), groupVariables(groups), distinct(distinct) {}

bool AggregatesRewriter::AggInfo::matches(const std::vector<Atom>& body, const std::unordered_set<std::string>& groups,
                                          const std::vector<std::string>& columns, bool otherDistinct) const {
    return distinct == otherDistinct && sameBody(aggBody, body) && sameSet(groupVariables, groups) &&
           sameSet(columnVariables, columns);
}

void AggregatesRewriter::AggInfo::addFunction(const std::string& term, const std::string& function) {
    for (auto& [name, functions] : payloadFunctions) {
        if (name == term) {
            appendOnce(functions, function);
            return;
        }
    }
    payloadFunctions.emplace_back(term, std::vector<std::string>{function});
}

std::string AggregatesRewriter::AggInfo::createAggPredicateName(uint64& counter, const std::vector<Term>& terms) {
    if (!predicateName.empty()) {
        return predicateName;
    }
    std::vector<uint64> groups;
    std::vector<uint64> payloads;
    std::vector<std::string> functions;
    for (uint64 i = 0; i < terms.size(); i++) {
        const std::string& name = variableName(terms[i]);
        if (groupVariables.count(name) != 0) {
            groups.push_back(i);
        }
        for (const auto& [term, termFunctions] : payloadFunctions) {
            if (term != name) {
                continue;
            }
            for (const std::string& function : termFunctions) {
                payloads.push_back(i);
                functions.push_back(function);
            }
        }
    }
    Predicate::AggregatePredicateInfo info(counter++, groups, payloads, functions, distinct);
    predicateName = Predicate::buildAggregateInternalPredicate(info);
    return predicateName;
}

AggregatesRewriter::AggregatesRewriter(PredicateCatalog& catalog, uint64 firstId) : catalog(catalog), nextId(firstId) {}

void AggregatesRewriter::findAggregates(std::vector<Rule>& rules) {
    aggregateRules.clear();
    for (uint64 r = 0; r < rules.size(); r++) {
        for (const Atom& atom : rules[r].getBody()) {
            if (atom.getType() == AtomType::AGGREGATION) {
                aggregateRules.push_back(r);
            }
        }
    }
}

uint64 AggregatesRewriter::describe(Atom& atom, const std::unordered_set<std::string>& ruleVariables,
                                    std::vector<AggInfo>& entries) {
    std::unordered_set<std::string> shared;
    atom.getAggSharedVariables(ruleVariables, shared);
    if (atom.hasExplicitGroups()) {
        if (!shared.empty()) {
            ErrorHandler::errorParsing(planner_messages::EXPLICIT_GROUPS_WITH_SHARED_VARIABLES);
        }
        for (const Term& term : atom.getAggGroupTerms()) {
            if (isNamedVariable(term)) {
                shared.insert(variableName(term));
            }
        }
    }
    // Columns: the groups in the order the body first names them, then the aggregated terms.
    std::vector<std::string> columns;
    std::vector<std::string> bodyOrder;
    for (const Atom& bodyAtom : atom.getAggsAtoms()) {
        bodyAtom.getVariablesList(bodyOrder);
    }
    for (const auto& term : atom.getAggGroupTerms()) {
        if (isNamedVariable(term)) {
            bodyOrder.push_back(variableName(term));
        }
    }
    for (const std::string& name : bodyOrder) {
        if (shared.count(name) != 0) {
            appendOnce(columns, name);
        }
    }
    bool distinct = true;
    for (const Term& term : atom.getAggTerms()) {
        if (isIdentifier(term)) {
            distinct = false;
        } else if (isNamedVariable(term)) {
            appendOnce(columns, variableName(term));
        }
    }

    uint64 index = 0;
    while (index < entries.size() && !entries[index].matches(atom.getAggsAtoms(), shared, columns, distinct)) {
        index++;
    }
    if (index == entries.size()) {
        entries.emplace_back(atom.getAggsAtoms(), shared, std::move(columns), distinct);
    }
    const std::vector<std::string> functions = atom.getAggregateFunctionNames();
    const auto& aggTerms = atom.getAggTerms();
    for (uint64 k = 0; k < functions.size() && k < aggTerms.size(); k++) {
        if (isNamedVariable(aggTerms[k])) {
            entries[index].addFunction(variableName(aggTerms[k]), functions[k]);
        }
    }
    return index;
}

void AggregatesRewriter::rewrite(std::vector<Rule>& rules) {
    findAggregates(rules);
    if (aggregateRules.empty()) {
        return;
    }
    // A rule listed once per aggregate is described and rewritten once: its aggregates are
    // all visited on that one walk.
    std::vector<uint64> positions = aggregateRules;
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());

    // Everything is described before anything changes, so that a refused aggregate leaves
    // the program as it was.
    std::vector<AggInfo> entries;
    std::vector<uint64> entryOf;
    for (uint64 position : positions) {
        Rule& rule = rules[position];
        std::unordered_set<std::string> ruleVariables;
        rule.getVariablesInHead(ruleVariables);
        rule.getVariablesInBody(ruleVariables);
        for (Atom& atom : rule.getBody()) {
            if (atom.getType() == AtomType::AGGREGATION) {
                entryOf.push_back(describe(atom, ruleVariables, entries));
            }
        }
    }

    std::vector<Rule> inputRules;
    uint64 next = 0;
    for (uint64 position : positions) {
        for (Atom& atom : rules[position].getBody()) {
            if (atom.getType() != AtomType::AGGREGATION) {
                continue;
            }
            AggInfo& entry = entries[entryOf[next++]];
            std::vector<Term> terms;
            for (const std::string& name : entry.columnVariables) {
                terms.push_back(Term::createVariable(name.c_str()));
            }
            const bool named = !entry.predicateName.empty();
            const std::string name = entry.createAggPredicateName(nextId, terms);
            Predicate* predicate = catalog.createPredicate(name.c_str(), static_cast<uint32>(terms.size()));
            predicate->setInternal(true);
            if (!named) {
                std::vector<Term> headTerms = terms;
                inputRules.emplace_back(Atom::createClassicalAtom(predicate, std::move(headTerms)),
                                        std::move(atom.getAggsAtoms()));
            }
            std::vector<Atom> body;
            body.push_back(Atom::createClassicalAtom(predicate, std::move(terms)));
            atom.getAggsAtoms() = std::move(body);
        }
    }
    for (Rule& rule : inputRules) {
        rules.push_back(std::move(rule));
    }
}

} // namespace orvane
