#include "planner/rewriters/variables_rewriter.hpp"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/error_handler.hpp"
#include "parser/atom.hpp"
#include "parser/predicate.hpp"
#include "parser/rule.hpp"
#include "planner/rewriters/rewriter_messages.hpp"
#include "planner/rewriters/rewriter_context.hpp"

namespace orvane {

namespace {

constexpr const char* ANONYMOUS = "_";

bool holdsNamedVariable(const Atom& atom) {
    std::unordered_set<std::string> names;
    atom.getVariables(names);
    return !names.empty();
}

} // namespace

void VariablesRewriter::rewrite(Rule& rule) {
    pushAnonymous(rule);
    verifyAndPruneAtoms(rule);
}

void VariablesRewriter::pushAnonymous(Rule& rule) {
    std::unordered_set<std::string> keep;
    rule.getVariablesInHead(keep);

    std::unordered_set<std::string> candidates;
    std::unordered_map<std::string, uint64> occurrences;
    for (const auto& atom : rule.getBody()) {
        // An aggregate's assignment and group variables stay named even when nothing else
        // reads them: the aggregate still restricts the rule to the groups it finds, which it
        // could not once it had been dropped as an atom without named variables.
        if (atom.getType() != AtomType::AGGREGATION) {
            atom.getVariables(candidates);
        }
        for (const auto& term : atom.getTerms()) {
            std::unordered_set<std::string> names;
            term.getVariables(names);
            for (const auto& name : names) {
                occurrences[name]++;
            }
        }
    }
    for (const auto& atom : rule.getBody()) {
        if (atom.getType() == AtomType::AGGREGATION) {
            std::unordered_set<std::string> shared;
            atom.getAggSharedVariables(candidates, shared);
            for (const auto& name : shared) {
                occurrences[name]++;
            }
        }
    }
    for (const auto& [name, count] : occurrences) {
        if (count >= 2) {
            keep.insert(name);
        }
    }
    for (const auto& name : candidates) {
        if (keep.count(name) == 0) {
            rule.replaceVariable(name, ANONYMOUS);
        }
    }
}

void VariablesRewriter::verifyAndPruneAtoms(Rule& rule) {
    for (const auto& atom : rule.getHead()) {
        if (atom.containsAnonymous()) {
            ErrorHandler::errorParsing(planner_messages::ANONYMOUS_IN_HEAD);
        }
    }

    auto& body = rule.getBody();
    std::vector<Atom> kept;
    for (auto& atom : body) {
        if (!isPrunable(atom)) {
            kept.push_back(std::move(atom));
        }
    }
    rule.setBody(std::move(kept));

    // Decided after pruning, so that a body whose only source was pruned gets the one-row
    // source instead of being left without any.
    for (const auto& atom : rule.getBody()) {
        if (isRowSource(atom)) {
            return;
        }
    }
    Predicate* oneRow = context_.getOneRowPredicate();
    std::vector<Term> terms;
    terms.push_back(Term::createVariable(Predicate::INTERNAL_SOURCE_ONE_ROW));
    rule.addAtomInBody(Atom::createClassicalAtom(oneRow, std::move(terms)));
}

bool VariablesRewriter::isPrunable(const Atom& atom) {
    if (!atom.containsAnonymous()) {
        return false;
    }
    if (atom.getType() == AtomType::BUILTIN) {
        return true;
    }
    // A classical atom without named variables only tests whether its predicate holds rows:
    // it goes only where that test is known to pass. Otherwise it stays, so the rule derives
    // nothing (a positive atom over an empty table makes the planner skip the rule). External
    // and aggregate atoms stay: their rows are not known before they run.
    if (atom.getType() != AtomType::CLASSICAL || holdsNamedVariable(atom)) {
        return false;
    }
    return context_.holdsRows(atom.getPredicate()) != atom.isNegative();
}

bool VariablesRewriter::isRowSource(const Atom& atom) {
    // A negated atom passes rows on but produces none.
    if (atom.isNegative()) {
        return false;
    }
    switch (atom.getType()) {
    case AtomType::CLASSICAL: return true;
    case AtomType::EXTERNAL:
        return context_.getTableFunctionRoles(atom.getExternalFunctionName(), atom.getInputValuesType()).source;
    case AtomType::AGGREGATION: return atom.hasExplicitGroups();
    default: return false;
    }
}

} // namespace orvane
