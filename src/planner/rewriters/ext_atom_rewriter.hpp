#pragma once

#include "planner/rewriters/rewriter.hpp"

namespace orvane {

class RewriterContext;

// Keeps external atoms where their table functions can run: only writers in the head, and
// no function that produces no rows of its own at the start of the pipeline.
class ExtAtomRewriter : public Rewriter {
public:
    explicit ExtAtomRewriter(RewriterContext& context) : context_(context) {}

    void rewrite(Rule& rule) override;

private:
    RewriterContext& context_;
};

} // namespace orvane
