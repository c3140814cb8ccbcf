#include "execution/operators/physical_chunk_output.hpp"

#include <utility>

#include "engine/catalog/predicate_tables.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

void GlobalChunkOutputState::initializeTables() {
    if (!initialized) {
        tables->initializeChunks();
        initialized = true;
    }
}

void GlobalChunkOutputState::collect(DataChunk& chunk) {
    std::lock_guard<std::mutex> guard(lock);
    initializeTables();
    ChunksOutputCollector::collect(chunk);
}

void GlobalChunkOutputState::collect(std::unique_ptr<DataChunk> chunk) {
    std::lock_guard<std::mutex> guard(lock);
    initializeTables();
    ChunksOutputCollector::collect(std::move(chunk));
}

PhysicalChunkOutput::PhysicalChunkOutput(ClientContext&, const std::vector<LogicalType>& types,
                                         std::vector<uint64>& columns, PredicateTables* tables)
    : PhysicalAtom(types), tables(tables) {
    projectedColumns = std::move(columns);
    columns.clear();
    for (uint64 column : projectedColumns) {
        projectedTypes.push_back(types[column]);
    }
}

bool PhysicalChunkOutput::isDistinct() const {
    return tables->getPredicate()->isDistinct();
}

AtomResult PhysicalChunkOutput::sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                                     GlobalPhysicalAtomState&) const {
    thread.profiler.startPhysicalAtom(this);
    if (input.count > 0) {
        DataChunk head = projectColumns(input);
        if (isDistinct()) {
            tables->appendInDistinctHT(head);
        } else {
            static_cast<ChunkOutputState&>(state).collect(head);
        }
    }
    thread.profiler.endPhysicalAtom(input);
    return AtomResult::DONE;
}

void PhysicalChunkOutput::combine(ThreadContext& thread, PhysicalAtomState& state,
                                  GlobalPhysicalAtomState& global) const {
    if (isDistinct()) {
        return;
    }
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<ChunkOutputState&>(state);
    auto& shared = static_cast<GlobalChunkOutputState&>(global);
    ChunkCollection collected = std::move(local.collection);
    local.collection = ChunkCollection();
    for (uint64 i = 0; i < collected.chunkCount(); i++) {
        DataChunk& chunk = collected.getChunk(i);
        if (chunk.count == chunk.capacity) {
            shared.collect(chunk.clone());
        } else {
            shared.collect(chunk);
        }
    }
    thread.profiler.endPhysicalAtom();
}

void PhysicalChunkOutput::finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const {
    if (isDistinct()) {
        return;
    }
    thread.profiler.startPhysicalAtom(this);
    ChunkCollection& collected = static_cast<GlobalChunkOutputState&>(global).collection;
    for (uint64 i = 0; i < collected.chunkCount(); i++) {
        tables->appendInChunkCollection(collected.getChunk(i));
    }
    thread.profiler.endPhysicalAtomFinalize();
}

std::string PhysicalChunkOutput::toString() const {
    std::string text = getName() + " (" + tables->getPredicate()->toString() + "; ";
    text += sinkColumnsText();
    return text + ")";
}

std::unique_ptr<PhysicalAtomState> PhysicalChunkOutput::getState() const {
    return std::make_unique<ChunkOutputState>();
}

std::unique_ptr<GlobalPhysicalAtomState> PhysicalChunkOutput::getGlobalState() const {
    return std::make_unique<GlobalChunkOutputState>(tables);
}

} // namespace orvane
