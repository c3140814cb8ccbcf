#pragma once

namespace orvane {

class Rule;

// One step of the per-rule chain that brings a rule into the form the physical optimizer
// reads. Each step relies on what the steps before it guarantee; failures are raised through
// ErrorHandler.
class Rewriter {
public:
    virtual ~Rewriter() = default;
    virtual void rewrite(Rule& rule) = 0;
};

} // namespace orvane
