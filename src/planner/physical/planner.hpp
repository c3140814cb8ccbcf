#pragma once

#include <memory>
#include <vector>

#include "parser/rule.hpp"

namespace orvane {

class ClientContext;
class PhysicalRule;

// Turns one batch of rules into the physical rules the scheduler runs. Planning runs on the
// calling thread before any of them executes: the per-rule rewriter chain, then head typing
// of the whole batch, then physical optimization. The rules are rewritten in place and must
// outlive the returned physical rules.
class Planner {
public:
    // `recursive` is set for the recursive rules of one semi-naive iteration.
    Planner(ClientContext* context, bool recursive);
    virtual ~Planner() = default;

    // Build rules first, then each rule's own physical rule(s), rules in batch order. A rule
    // that cannot produce anything contributes nothing.
    virtual std::vector<std::shared_ptr<PhysicalRule>> plan(std::vector<Rule>& rules);

    void executeRewriters(std::vector<Rule>& rules);
    void setHeadTypes(std::vector<Rule>& rules);
    void executeOptimizer(std::vector<Rule>& rules, std::vector<std::shared_ptr<PhysicalRule>>& out);
    // Whether the last plan left out a rule or variant that could not derive anything then:
    // such a plan cannot serve later iterations, in which it might.
    bool hasSkippedRules() const { return skippedRules; }

private:
    ClientContext* context;
    bool recursive;
    bool skippedRules = false;
};

} // namespace orvane
