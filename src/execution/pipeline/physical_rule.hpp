#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/pipeline/physical_atom_state.hpp"

namespace orvane {

class PhysicalRuleExecutor;

// One pipeline of a planned rule: a source, operators in order and a sink, with the global
// states of source and sink, a priority and the progress the scheduler watches. Shared by
// the planner's result and the executors of its tasks; run once, or again after
// prepareRunAgain when every atom allows it.
class PhysicalRule {
public:
    // Takes the three arguments over (leaving the caller's empty), then creates the sink's and
    // after it the source's global state.
    PhysicalRule(std::unique_ptr<PhysicalAtom>& source, std::unique_ptr<PhysicalAtom>& sink,
                 std::vector<std::unique_ptr<PhysicalAtom>>& operators, uint64 priority);
    PhysicalRule(const PhysicalRule&) = delete;
    PhysicalRule& operator=(const PhysicalRule&) = delete;

    // Every rule of a lower priority is finalized before a rule of a higher one starts.
    uint64 getPriority() const { return priority; }
    void setPriority(uint64 value) { priority = value; }
    // The number of pipeline tasks the rule gets.
    uint64 getSourceMaxThreads() const { return source->getMaxThreads(); }
    uint64 knownSourceRows() const { return source->knownSourceRows(); }

    // Each finished pipeline task adds one, and the finalization one more; returns the count.
    uint64 incrementCompleted() { return completed.fetch_add(1) + 1; }
    // The number of pipeline tasks queued for the run: the task finishing last finalizes the
    // rule at once, sparing a round trip through the queue. 0 (the default) leaves
    // finalization to a task of its own.
    void expectTasks(uint64 tasks) { expectedTasks = tasks; }
    uint64 getExpectedTasks() const { return expectedTasks; }
    uint64 getCompletedCount() const { return completed.load(); }
    bool isFinalized() const { return finalized.load(); }
    void setFinalized() { finalized.store(true); }

    // Operators only: source and sink are not counted.
    uint64 getPhysicalAtomsSize() const { return operators.size(); }
    // Source, operators in order, sink.
    std::vector<PhysicalAtom*> getPhysicalAtoms() const;
    // The least of its atoms' (a source's SKIP counts only as source).
    PhysicalAtom::Rerun rerun() const;
    // Fresh global states and progress for one more run, after the previous one finished.
    void prepareRunAgain();
    // Reads like a Datalog rule: "SINK :- SOURCE, OP1, OP2".
    std::string toString() const;

private:
    friend class PhysicalRuleExecutor;

    std::unique_ptr<PhysicalAtom> source;
    std::unique_ptr<PhysicalAtom> sink;
    std::vector<std::unique_ptr<PhysicalAtom>> operators;
    std::unique_ptr<GlobalPhysicalAtomState> sourceGlobalState;
    std::unique_ptr<GlobalPhysicalAtomState> sinkGlobalState;
    uint64 priority;
    std::atomic<uint64> completed{0};
    uint64 expectedTasks = 0;
    std::atomic<bool> finalized{false};
};

} // namespace orvane
