#pragma once

#include <unordered_set>

#include "core/numeric_types.hpp"
#include "planner/rewriters/rewriter.hpp"

namespace orvane {

class Atom;

// Drops comparisons that another comparison of the same body already states: repeated
// simple builtins, repeated alternatives of one OR builtin, and OR builtins one of whose
// alternatives holds as a simple builtin.
class BinopRewriter : public Rewriter {
public:
    void rewrite(Rule& rule) override;
};

// Drops the comparisons at the given positions of a builtin atom.
void removeBuiltins(Atom& atom, const std::unordered_set<uint64>& indexes);
// Drops repeated alternatives of one OR builtin; of equal ones the last survives.
void removeDuplicates(Atom& atom);
// Drops redundant builtin atoms from the body; true when it dropped at least one.
bool removeDuplicatesBinops(Rule& rule);

} // namespace orvane
