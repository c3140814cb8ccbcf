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

bool PhysicalCrossProduct::nextBuildRow(CrossProductState& state) const {
    if (state.buildRow < state.buildChunk.count) {
        return true;
    }
    state.buildRow = 0;
    if (tables->getPredicate()->isDistinct()) {
        auto& table = tables->getPartitionedPRLHashTable();
        state.buildChunk.count = 0;
        if (state.nextBuildChunk >= table->getSize()) {
            return false;
        }
        // The build chunk is refilled here, which is sound because no output references it:
        // each build value reaches the output as a constant vector of its own.
        state.nextBuildChunk += table->scan(state.nextBuildChunk, state.buildChunk, STANDARD_VECTOR_SIZE);
        return state.buildChunk.count > 0;
    }
    ChunkCollection& chunks = tables->getChunks();
    if (state.nextBuildChunk >= chunks.chunkCount()) {
        return false;
    }
    state.buildChunk.reference(chunks.getChunk(state.nextBuildChunk));
    state.nextBuildChunk++;
    return state.buildChunk.count > 0;
}

AtomResult PhysicalCrossProduct::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                         PhysicalAtomState& state) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<CrossProductState&>(state);
    if (input.count > 0) {
        if (!local.initialized) {
            tables->initializeChunks();
            local.initialized = true;
            if (tables->getPredicate()->isDistinct()) {
                local.buildChunk.initialize(tables->getTypes());
            } else {
                local.buildChunk.initializeEmpty(tables->getTypes());
            }
            local.buildChunk.count = 0;
        }
        if (nextBuildRow(local)) {
            output.count = input.count;
            output.capacity = input.capacity;
            for (uint64 column = 0; column < input.columnCount(); column++) {
                output.columns[column].reference(input.columns[column]);
            }
            for (uint64 i = 0; i < selectedColumns.size(); i++) {
                // A fresh one-value buffer per call: outputs handed on earlier stay untouched.
                output.columns[projectedColumns[i]].reference(
                    local.buildChunk.getValue(selectedColumns[i], local.buildRow));
            }
            local.buildRow++;
            thread.profiler.endPhysicalAtom(output);
            return AtomResult::HAS_MORE;
        }
    }
    thread.profiler.endPhysicalAtom(output);
    local.buildChunk.count = 0;
    local.nextBuildChunk = 0;
    local.buildRow = 0;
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
