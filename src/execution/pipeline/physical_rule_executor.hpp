#pragma once

#include <memory>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "execution/pipeline/atom_result.hpp"
#include "execution/pipeline/physical_atom_state.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

// Runs one task of a rule: pulls chunks from the source and pushes each depth first through
// the operators into the sink; or, as the rule's single finalize task, finalizes source and
// sink. Owns the task's local states and one chunk per stage: chunk 0 takes the source's
// output, chunk k + 1 operator k's, and the sink reads the last.
class PhysicalRuleExecutor {
public:
    PhysicalRuleExecutor(std::shared_ptr<PhysicalRule> rule, ThreadContext* context);

    // States, then chunks; only pipeline tasks call it.
    void initialize();
    void initializeStates();
    void initializeChunks();

    AtomResult fetchFromSource(DataChunk& chunk);
    // The whole pipeline of this task, then the sink's combine and the completion count.
    void execute();
    // The chunk now in chunk 0 through the operators into the sink.
    void executePush();
    // Source's, then sink's finalization; a second call does nothing.
    void finalize();

private:
    const std::vector<LogicalType>& stageTypes(uint64 stage) const;
    // Gives a stage's chunk back the state of the first call (one vector per type, no
    // buffers) before its producer fills it again, so that whatever downstream kept of the
    // previous fill is never overwritten.
    void clearStage(uint64 stage);

    ThreadContext* threadContext;
    std::shared_ptr<PhysicalRule> rule;
    std::vector<std::unique_ptr<PhysicalAtomState>> operatorStates;
    std::vector<DataChunk> chunks;
    std::unique_ptr<PhysicalAtomState> sourceState;
    std::unique_ptr<PhysicalAtomState> sinkState;
    bool finished = false;
    // Operators with pending output, most downstream on top; kept to reuse its storage.
    std::vector<uint64> pending;
};

} // namespace orvane
