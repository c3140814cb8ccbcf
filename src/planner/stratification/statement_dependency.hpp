#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/numeric_types.hpp"
#include "parser/rule.hpp"
#include "planner/stratification/graph.hpp"
#include "planner/stratification/rules_bucket.hpp"

namespace orvane {

class Predicate;

// Orders the rules of a program into evaluation levels: predicates that depend on each
// other positively form one component, components are levelled topologically, and each
// level becomes one bucket of exit and recursive rules. Programs whose evaluation would need
// negation or aggregation inside a recursive component, constraints, and rules with more
// than one head atom are refused.
class StatementDependency {
public:
    explicit StatementDependency(std::vector<Rule>&& rules) : rules_(std::move(rules)) {}

    // Called once; the placed rules are moved into the buckets.
    std::vector<RulesBucket> orderRules();

    void createDependencyGraph();
    void addRuleMapping(uint64 ruleNumber);
    void addEdgeDepGraph(Predicate* from, Predicate* to, int64 value);
    void createAndOrderComponentGraph();
    bool isExitRule(uint64 component, const Rule& rule) const;

    const Graph& getPositiveGraph() const { return positiveGraph_; }
    const Graph& getSignedGraph() const { return signedGraph_; }
    const Graph& getComponentGraph() const { return componentGraph_; }

private:
    // Refuses the rules whose form evaluation cannot honour, before anything else happens.
    void checkRuleForms() const;
    void checkStratification();
    // The labels of positiveGraph in vertex order, so every walk over components is stable.
    std::vector<std::string> componentMembersInOrder() const;

    std::vector<Rule> rules_;
    std::unordered_map<std::string, Predicate*> predicates_;
    Graph positiveGraph_{true};
    Graph signedGraph_{false};
    std::unordered_map<std::string, std::vector<uint64>> headRules_;
    std::unordered_map<std::string, uint64> componentOf_;
    std::unordered_set<std::string> unstratified_;
    Graph componentGraph_{false};
    std::vector<std::vector<uint64>> componentOrder_;
};

} // namespace orvane
