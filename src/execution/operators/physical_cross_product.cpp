#include "execution/operators/physical_cross_product.hpp"

#include "engine/catalog/predicate_tables.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

PhysicalCrossProduct::PhysicalCrossProduct(const std::vector<LogicalType>& types,
                                           std::vector<uint64>& projectedColumns,
                                           std::vector<uint64>& selectedColumns, PredicateTables* tables)
    : PhysicalAtom(types, projectedColumns, selectedColumns), tables(tables) {
    if (tables->isRecursive()) {
        // The build side is read in full: rows derived by this iteration must wait for its end.
        tables->markReadInFull();
    }
}

void PhysicalCrossProduct::prepareRunAgain() const {
    if (tables->isRecursive()) {
        tables->markReadInFull();
    }
}

bool PhysicalCrossProduct::nextBuildChunk(CrossProductState& state) const {
    state.cursor = 0;
    if (tables->getPredicate()->isDistinct()) {
        auto& table = tables->getPartitionedPRLHashTable();
        if (state.nextBuildChunk >= table->getSize()) {
            return false;
        }
        DataChunk chunk;
        chunk.initialize(tables->getTypes());
        state.nextBuildChunk += table->scan(state.nextBuildChunk, chunk, STANDARD_VECTOR_SIZE);
        state.buildChunk = std::move(chunk);
        return true;
    }
    ChunkCollection& chunks = tables->getChunks();
    if (state.nextBuildChunk >= chunks.chunkCount()) {
        return false;
    }
    DataChunk chunk;
    chunk.initializeEmpty(tables->getTypes());
    chunk.reference(chunks.getChunk(state.nextBuildChunk));
    state.buildChunk = std::move(chunk);
    state.nextBuildChunk++;
    return true;
}

AtomResult PhysicalCrossProduct::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                         PhysicalAtomState& state) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<CrossProductState&>(state);
    if (input.count > 0) {
        if (!local.initialized) {
            tables->initializeChunks();
            local.initialized = true;
        }
        while (true) {
            const bool byInputRow = local.buildChunk.count >= input.count;
            const uint64 walked = byInputRow ? input.count : local.buildChunk.count;
            if (local.cursor < walked && local.buildChunk.count > 0) {
                break;
            }
            if (!nextBuildChunk(local)) {
                local.buildChunk.count = 0;
                break;
            }
        }
        if (local.buildChunk.count > 0) {
            const uint64 row = local.cursor++;
            // Fresh buffers per call: outputs handed on earlier stay untouched.
            if (local.buildChunk.count >= input.count) {
                // Every output row repeats the input row: a selection, since the input's
                // columns beyond those bound so far hold no values to read.
                const uint64 count = local.buildChunk.count;
                SelectionVector repeated(count);
                for (uint64 i = 0; i < count; i++) {
                    repeated.setIndex(i, row);
                }
                output.slice(input, repeated, count, 0);
                for (uint64 i = 0; i < selectedColumns.size(); i++) {
                    output.columns[projectedColumns[i]].reference(local.buildChunk.columns[selectedColumns[i]]);
                }
            } else {
                output.reference(input);
                for (uint64 i = 0; i < selectedColumns.size(); i++) {
                    output.columns[projectedColumns[i]].reference(local.buildChunk.getValue(selectedColumns[i], row));
                }
            }
            thread.profiler.endPhysicalAtom(output);
            return AtomResult::HAS_MORE;
        }
    }
    thread.profiler.endPhysicalAtom(output);
    local.buildChunk.count = 0;
    local.nextBuildChunk = 0;
    local.cursor = 0;
    output.reset();
    return AtomResult::DONE;
}

std::string PhysicalCrossProduct::toString() const {
    std::string text = getName() + " (" + tables->getPredicate()->toString() + "; ";
    return text + columnsText() + ")";
}

std::unique_ptr<PhysicalAtomState> PhysicalCrossProduct::getState() const {
    return std::make_unique<CrossProductState>();
}

} // namespace orvane
