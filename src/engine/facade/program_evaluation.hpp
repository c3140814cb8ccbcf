#pragma once

#include <memory>
#include <string>
#include <vector>

#include "parser/rule.hpp"
#include "planner/stratification/rules_bucket.hpp"

namespace orvane {

class ClientContext;
class PhysicalRule;
class Scheduler;

// The evaluation loop: orders the rules into buckets and evaluates the buckets in order, the
// exit rules once and the recursive ones semi-naively. Runs on the caller's thread while the
// scheduler's workers run.
class ProgramEvaluation {
public:
    // With "-r", each rule's text and operator profile are appended to profilingText.
    ProgramEvaluation(ClientContext& context, Scheduler& scheduler, std::string& profilingText);

    void processProgram(std::vector<Rule>& rules);

private:
    void processBucketRules(RulesBucket& bucket);
    void processExit(RulesBucket& bucket);
    // Semi-naive iteration of the bucket's recursive rules until no head gains a row.
    void processRecursive(RulesBucket& bucket);
    // Ends the recursion of the bucket's heads: marks cleared, deltas released.
    void endRecursion(RulesBucket& bucket);
    void appendProfiles(const std::string& heading, const std::vector<std::shared_ptr<PhysicalRule>>& rules);

    ClientContext& context;
    Scheduler& scheduler;
    std::string& profilingText;
};

} // namespace orvane
