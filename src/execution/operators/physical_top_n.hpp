#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/col_modifier.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/hash_tables/top_n_heap.hpp"

namespace orvane {

class PredicateTables;

// The best rows one task has seen.
struct TopNLocalState : PhysicalAtomState {
    TopNLocalState(const std::vector<LogicalType>& types, const std::vector<ColModifier>& modifiers, uint64 limit)
        : heap(types, modifiers, limit) {}

    TopNHeap heap;
};

// The best rows of all tasks of the rule. The head's pending facts are loaded once, before
// the first merge, so that they come before the derived rows in the head's table.
struct TopNGlobalState : GlobalPhysicalAtomState {
    TopNGlobalState(const std::vector<LogicalType>& types, const std::vector<ColModifier>& modifiers, uint64 limit,
                    PredicateTables* tables)
        : heap(types, modifiers, limit), tables(tables) {}

    TopNHeap heap;
    std::mutex lock;
    bool chunksInitialized = false;
    PredicateTables* tables;
};

// The sink of a rule with a row limit: keeps the first `limit` head rows by the order-by list
// and writes them, in that order, into the head predicate when the rule is finalized; nothing
// is written while the rule runs.
class PhysicalTopNHOutput : public PhysicalAtom {
public:
    // columns gives, in head order, the position of each head term in the incoming rows; each
    // modifier's column is a position in a head row.
    PhysicalTopNHOutput(const std::vector<LogicalType>& types, std::vector<uint64>& columns, PredicateTables* tables,
                        const std::vector<ColModifier>& modifiers, uint64 limit);

    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override;
    void combine(ThreadContext& thread, PhysicalAtomState& state, GlobalPhysicalAtomState& global) const override;
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override;
    bool isSink() const override { return true; }
    std::string getName() const override { return "PHYSICAL_TOPN_HEAP_OUTPUT"; }
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;
    std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const override;

private:
    PredicateTables* tables;
    // A copy, not a reference to the rule's list: the planner may plan a rearranged copy of
    // the rule that is gone before the physical rule runs.
    std::vector<ColModifier> modifiers;
    uint64 limit;
};

} // namespace orvane
