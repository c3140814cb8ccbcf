#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "execution/pipeline/atom_result.hpp"
#include "execution/pipeline/physical_atom_state.hpp"

namespace orvane {

struct ThreadContext;

// One step of a rule's pipeline: a source producing chunks, an operator turning each input
// chunk into output chunks, or a sink consuming them. One atom object serves every task of
// its rule at once, so every operation is const and all changing data lives in the local
// state of a task or the global state of the rule.
//
// Buffer contract: a full chunk reaching a sink may be kept by reference to its buffers.
// Every call that produces a chunk therefore writes into buffers it allocated for that call
// (or solely owns), or references stored buffers that are never rewritten; it never writes
// into a buffer it has already handed downstream. The executor helps by handing each
// producing call an output chunk without buffers, as on the first call.
class PhysicalAtom {
public:
    // Copies types, takes the contents of both lists (leaving them empty) and derives
    // projectedTypes from types and projectedColumns.
    PhysicalAtom(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                 std::vector<uint64>& selectedColumns);
    explicit PhysicalAtom(const std::vector<LogicalType>& types);
    virtual ~PhysicalAtom() = default;
    PhysicalAtom(const PhysicalAtom&) = delete;
    PhysicalAtom& operator=(const PhysicalAtom&) = delete;

    virtual AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                               PhysicalAtomState& state) const;
    virtual AtomResult getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                               GlobalPhysicalAtomState& global) const;
    virtual AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                            GlobalPhysicalAtomState& global) const;
    // Once per rule, after all its tasks; a source's before its sink's.
    virtual void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const {}
    // A sink's, once per task after the task's last chunk.
    virtual void combine(ThreadContext& thread, PhysicalAtomState& state, GlobalPhysicalAtomState& global) const {}
    // A source's number of tasks; a source handing out one morsel per task returns at least
    // its number of morsels.
    virtual uint64 getMaxThreads() const { return 2147483647; }
    // A source's rows to read when it knows them before the run, else UNKNOWN_ROWS: the
    // scheduler keeps a small enough run on the calling thread.
    static constexpr uint64 UNKNOWN_ROWS = ~uint64(0);
    virtual uint64 knownSourceRows() const { return UNKNOWN_ROWS; }
    virtual bool isSource() const { return false; }
    virtual bool isSink() const { return false; }
    // The fixed upper-case name of the atom class, shown in the profile.
    virtual std::string getName() const { return {}; }
    // The atom with its parameters, for rule printouts.
    virtual std::string toString() const { return {}; }
    virtual std::unique_ptr<PhysicalAtomState> getState() const;
    virtual std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const;

    // How the atom's rule may run again with fresh global states (the iterations of a
    // recursive stratum reuse their plan): NEVER when the atom keeps something of a run
    // elsewhere, SKIP when a rule with this source would only repeat what its first run did.
    enum class Rerun : uint8 { NEVER, SKIP, AGAIN };
    virtual Rerun rerun() const { return Rerun::NEVER; }
    // Before a run after the first one; the planning of the first run did the same.
    virtual void prepareRunAgain() const {}

    const std::vector<LogicalType>& getTypes() const { return types; }
    // Unique among all atoms of the process, never reused: profiles stay apart even when a
    // re-planned atom takes the address of a released one.
    uint64 getId() const { return id; }

    // A new chunk whose column i references input column selectedColumns[i].
    DataChunk selectColumns(DataChunk& input) const;
    // A new chunk, typed projectedTypes, whose column i references input column
    // projectedColumns[i].
    DataChunk projectColumns(DataChunk& input) const;

protected:
    // "p, p, ; s, s, ; T, T, ": the projected and selected columns and the projected types, as
    // every operator's text form lists them.
    std::string columnsText() const;
    // "p, p, ;T, T, ": the projected columns and types, as the sinks' text forms list them.
    std::string sinkColumnsText() const;
    // "k, k, ; ": key or payload positions, as the joins' text forms list them.
    static std::string positionsText(const std::vector<uint64>& positions);

    // Of the chunks the atom produces (source, operator) or receives (sink).
    std::vector<LogicalType> types;
    std::vector<uint64> selectedColumns;
    std::vector<uint64> projectedColumns;
    std::vector<LogicalType> projectedTypes;

private:
    uint64 id;
};

} // namespace orvane
