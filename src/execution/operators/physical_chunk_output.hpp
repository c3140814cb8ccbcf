#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "execution/operators/chunks_output_collector.hpp"
#include "execution/pipeline/physical_atom.hpp"

namespace orvane {

class ClientContext;
class PredicateTables;

// The rows one task collected for a head with bag semantics.
struct ChunkOutputState : PhysicalAtomState, ChunksOutputCollector {};

// The rows of all tasks of the rule. The head's pending facts are loaded before the first
// chunk enters, so that they come before the derived rows in the head's table.
struct GlobalChunkOutputState : GlobalPhysicalAtomState, ChunksOutputCollector {
    explicit GlobalChunkOutputState(PredicateTables* tables) : tables(tables) {}

    void collect(DataChunk& chunk) override;
    void collect(std::unique_ptr<DataChunk> chunk) override;

    std::mutex lock;
    bool initialized = false;
    PredicateTables* tables;

private:
    // Called with lock held.
    void initializeTables();
};

// The sink storing a rule's rows in its head predicate: at once in the distinct table of a
// distinct head, otherwise collected per task and appended to the head's chunks when the
// rule is finalized.
class PhysicalChunkOutput : public PhysicalAtom {
public:
    PhysicalChunkOutput(ClientContext& context, const std::vector<LogicalType>& types, std::vector<uint64>& columns,
                        PredicateTables* tables);

    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override;
    void combine(ThreadContext& thread, PhysicalAtomState& state, GlobalPhysicalAtomState& global) const override;
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override;
    bool isSink() const override { return true; }
    std::string getName() const override { return "PHYSICAL_CHUNK_OUTPUT"; }
    Rerun rerun() const override { return Rerun::AGAIN; }
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;
    std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const override;

private:
    bool isDistinct() const;

    PredicateTables* tables;
};

} // namespace orvane
