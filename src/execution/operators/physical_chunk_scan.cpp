#include "execution/operators/physical_chunk_scan.hpp"

#include <algorithm>

#include "engine/catalog/predicate_tables.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

PhysicalChunkScan::PhysicalChunkScan(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                                     std::vector<uint64>& selectedColumns, PredicateTables* tables,
                                     ScanRows rows)
    : PhysicalAtom(types, projectedColumns, selectedColumns), tables(tables), rows(rows) {
    if (rows != ScanRows::DELTA && tables->isRecursive()) {
        // Rows derived by this iteration must not reach this scan before the iteration ends.
        tables->markReadInFull();
    }
}

PhysicalAtom::Rerun PhysicalChunkScan::rerun() const {
    // The whole of a table that does not change was read by the first run.
    return rows == ScanRows::FULL && !tables->isRecursive() ? Rerun::SKIP : Rerun::AGAIN;
}

void PhysicalChunkScan::prepareRunAgain() const {
    if (rows == ScanRows::FULL_THEN_DELTA) {
        rows = ScanRows::DELTA;
    } else if (rows == ScanRows::FULL && tables->isRecursive()) {
        tables->markReadInFull();
    }
}

bool PhysicalChunkScan::isDistinct() const {
    return tables->getPredicate()->isDistinct();
}

bool PhysicalChunkScan::readsDelta() const {
    return rows == ScanRows::DELTA && tables->isRecursive();
}

uint64 PhysicalChunkScan::rowCount() const {
    if (!isDistinct() || readsDelta() || !tables->isRecursive()) {
        return tables->getCount();
    }
    tables->initializeChunks();
    return tables->getPartitionedPRLHashTable()->getSize();
}

DataChunk PhysicalChunkScan::readDistinct(uint64 offset, uint64 count) const {
    if (readsDelta() || !tables->isRecursive()) {
        return tables->getChunkFromDistinct(offset, count);
    }
    PartitionedPRLHashTable& full = *tables->getPartitionedPRLHashTable();
    DataChunk chunk;
    chunk.initialize(full.getTypes());
    full.scan(offset, chunk, count);
    return chunk;
}

bool PhysicalChunkScan::claimMorsel(ChunkScanState& local, GlobalChunkScanState& global) const {
    std::lock_guard<std::mutex> guard(global.lock);
    if (!global.initialized) {
        global.tables->initializeChunks();
        ChunkCollection& chunks = global.tables->getChunks();
        for (uint64 i = 0; i < chunks.chunkCount(); i++) {
            global.chunkRows.push_back(chunks.getChunk(i).count);
        }
        global.total = rowCount();
        global.initialized = true;
    }
    if (isDistinct()) {
        if (global.nextRow >= global.total) {
            return false;
        }
        local.next = global.nextRow;
        local.last = std::min(global.total, global.nextRow + MORSEL_ROWS) - 1;
        global.nextRow += MORSEL_ROWS;
        return true;
    }
    return GlobalPhysicalAtomState::getNextBucket(local.next, local.last, global.nextChunk, global.chunkRows);
}

AtomResult PhysicalChunkScan::getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                                      GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<ChunkScanState&>(state);
    bool exhausted = false;
    if (!local.assigned) {
        exhausted = !claimMorsel(local, static_cast<GlobalChunkScanState&>(global));
        local.assigned = !exhausted;
    }
    if (exhausted || local.next > local.last) {
        output.count = 0;
        thread.profiler.endPhysicalAtom(output);
        return AtomResult::FINISHED;
    }
    if (isDistinct()) {
        const uint64 wanted = std::min<uint64>(STANDARD_VECTOR_SIZE, local.last - local.next + 1);
        DataChunk read = readDistinct(local.next, wanted);
        local.next += read.count;
        output.reference(read, selectedColumns);
        if (read.count == 0) {
            // The table shrank under the morsel: nothing further can be read from it.
            local.next = local.last + 1;
        }
    } else {
        output.reference(tables->getChunks().getChunk(local.next), selectedColumns);
        local.next++;
    }
    thread.profiler.endPhysicalAtom(output);
    return AtomResult::HAS_MORE;
}

uint64 PhysicalChunkScan::getMaxThreads() const {
    return rowCount() / MORSEL_ROWS + 1;
}

std::string PhysicalChunkScan::toString() const {
    std::string text = getName() + " (" + tables->getPredicate()->toString() + (rows == ScanRows::DELTA ? " DELTA" : "") + "; ";
    return text + columnsText() + ")";
}

std::unique_ptr<PhysicalAtomState> PhysicalChunkScan::getState() const {
    return std::make_unique<ChunkScanState>();
}

std::unique_ptr<GlobalPhysicalAtomState> PhysicalChunkScan::getGlobalState() const {
    return std::make_unique<GlobalChunkScanState>(tables);
}

} // namespace orvane
