#pragma once

#include "planner/rewriters/rewriter.hpp"

namespace orvane {

class Atom;
class RewriterContext;

// Makes variables that a rule uses only once anonymous, drops the atoms that then test
// nothing, and gives a body without a row source the one-row source.
class VariablesRewriter : public Rewriter {
public:
    explicit VariablesRewriter(RewriterContext& context) : context_(context) {}

    void rewrite(Rule& rule) override;
    void pushAnonymous(Rule& rule);
    void verifyAndPruneAtoms(Rule& rule);

private:
    // Whether the atom can be dropped without changing what the rule derives.
    bool isPrunable(const Atom& atom);
    // Whether the atom can start the rule's pipeline.
    bool isRowSource(const Atom& atom);

    RewriterContext& context_;
};

} // namespace orvane
