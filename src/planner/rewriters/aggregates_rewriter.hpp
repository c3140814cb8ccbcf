#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "core/numeric_types.hpp"
#include "parser/rule.hpp"

namespace orvane {

class PredicateCatalog;

// Gives every body aggregate an input predicate "#AGG..." holding exactly its group and
// aggregated columns, filled by an input rule made of the aggregate's body; the aggregate's
// body becomes one atom of that predicate. The predicate's name tells the planner the
// functions, the group and payload columns and whether input rows count as a set.
// Aggregates over equal bodies, variables and row semantics share one predicate and one
// input rule. Runs once over a whole program, before the rules are ordered.
class AggregatesRewriter {
public:
    // Input predicates are numbered from firstId. An evaluation over a schema that already
    // holds input predicates of earlier evaluations starts beyond them, so that it never
    // reads the groups they left behind.
    explicit AggregatesRewriter(PredicateCatalog& catalog, uint64 firstId = 0);

    // Appends the input rules to `rules`, in the order their predicates are named.
    void rewrite(std::vector<Rule>& rules);
    // The positions of the rules holding aggregates, once per aggregate atom, in rule order.
    void findAggregates(std::vector<Rule>& rules);
    const std::vector<uint64>& getAggregateRules() const { return aggregateRules; }

private:
    // One input predicate while a program is rewritten.
    struct AggInfo {
        AggInfo(const std::vector<Atom>& body, const std::unordered_set<std::string>& groups,
                std::vector<std::string>&& columns, bool distinct);

        // The input predicate's name for its column terms; made once.
        std::string createAggPredicateName(uint64& counter, const std::vector<Term>& terms);
        bool matches(const std::vector<Atom>& body, const std::unordered_set<std::string>& groups,
                     const std::vector<std::string>& columns, bool distinct) const;
        void addFunction(const std::string& term, const std::string& function);

        // A copy: the rule vector grows while entries are still compared.
        std::vector<Atom> aggBody;
        // Groups first, then the aggregated terms; this is the predicate's column order.
        std::vector<std::string> columnVariables;
        std::unordered_set<std::string> groupVariables;
        // Aggregated term name, then the functions applied to it, without repeats.
        std::vector<std::pair<std::string, std::vector<std::string>>> payloadFunctions;
        std::string predicateName;
        bool distinct;
    };

    // The entry of aggregate atom `atom` of a rule whose variables are `ruleVariables`.
    uint64 describe(Atom& atom, const std::unordered_set<std::string>& ruleVariables, std::vector<AggInfo>& entries);

    PredicateCatalog& catalog;
    std::vector<uint64> aggregateRules;
    uint64 nextId;
};

} // namespace orvane
