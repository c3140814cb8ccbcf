#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/catalog/scan_rows.hpp"
#include "execution/pipeline/physical_atom.hpp"

namespace orvane {

class PredicateTables;


// A task's position in its morsel: stored chunk indices, or row positions of a distinct
// predicate. A task claims one morsel and is exhausted when it is used up.
struct ChunkScanState : PhysicalAtomState {
    uint64 next = 0;
    // Inclusive.
    uint64 last = 0;
    bool assigned = false;
};

struct GlobalChunkScanState : GlobalPhysicalAtomState {
    explicit GlobalChunkScanState(PredicateTables* tables) : tables(tables) {}

    PredicateTables* tables;
    std::mutex lock;
    uint64 nextChunk = 0;
    std::vector<uint64> chunkRows;
    uint64 nextRow = 0;
    bool initialized = false;
    uint64 total = 0;
};

// The source reading a stored predicate: its stored chunks by reference, or the rows of its
// distinct table (or of its delta table, when asked for and the predicate is iterated
// recursively), in morsels of about MORSEL_ROWS rows, one per task.
class PhysicalChunkScan : public PhysicalAtom {
public:
    PhysicalChunkScan(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                      std::vector<uint64>& selectedColumns, PredicateTables* tables,
                      ScanRows rows = ScanRows::FULL);

    AtomResult getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                       GlobalPhysicalAtomState& global) const override;
    uint64 getMaxThreads() const override;
    uint64 knownSourceRows() const override { return rowCount(); }
    bool isSource() const override { return true; }
    std::string getName() const override { return "PHYSICAL_CHUNK_SCAN"; }
    Rerun rerun() const override;
    void prepareRunAgain() const override;
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;
    std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const override;

private:
    // Sets the local bounds to the next morsel; false when none is left.
    bool claimMorsel(ChunkScanState& local, GlobalChunkScanState& global) const;
    bool isDistinct() const;
    bool readsDelta() const;
    // The rows the scan reads now.
    uint64 rowCount() const;
    DataChunk readDistinct(uint64 offset, uint64 count) const;

    PredicateTables* tables;
    // Becomes DELTA from FULL_THEN_DELTA when the rule is prepared to run again.
    mutable ScanRows rows;
};

} // namespace orvane
