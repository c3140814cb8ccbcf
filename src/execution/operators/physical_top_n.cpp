#include "execution/operators/physical_top_n.hpp"

#include "engine/catalog/predicate_tables.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

PhysicalTopNHOutput::PhysicalTopNHOutput(const std::vector<LogicalType>& types, std::vector<uint64>& columns,
                                         PredicateTables* tables, const std::vector<ColModifier>& modifiers,
                                         uint64 limit)
    : PhysicalAtom(types), tables(tables), modifiers(modifiers), limit(limit) {
    projectedColumns = std::move(columns);
    columns.clear();
    for (uint64 column : projectedColumns) {
        projectedTypes.push_back(types.at(column));
    }
}

std::unique_ptr<PhysicalAtomState> PhysicalTopNHOutput::getState() const {
    return std::make_unique<TopNLocalState>(projectedTypes, modifiers, limit);
}

std::unique_ptr<GlobalPhysicalAtomState> PhysicalTopNHOutput::getGlobalState() const {
    return std::make_unique<TopNGlobalState>(projectedTypes, modifiers, limit, tables);
}

AtomResult PhysicalTopNHOutput::sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                                     GlobalPhysicalAtomState&) const {
    thread.profiler.startPhysicalAtom(this);
    if (input.count == 0) {
        thread.profiler.endPhysicalAtom(input);
        return AtomResult::DONE;
    }
    DataChunk head = projectColumns(input);
    static_cast<TopNLocalState&>(state).heap.sink(head);
    thread.profiler.endPhysicalAtom(head);
    return AtomResult::HAS_MORE;
}

void PhysicalTopNHOutput::combine(ThreadContext& thread, PhysicalAtomState& state,
                                  GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    TopNHeap& local = static_cast<TopNLocalState&>(state).heap;
    if (local.size() > 0) {
        local.finalize();
        auto& shared = static_cast<TopNGlobalState&>(global);
        std::lock_guard<std::mutex> guard(shared.lock);
        if (!shared.chunksInitialized) {
            shared.tables->initializeChunks();
            shared.chunksInitialized = true;
        }
        shared.heap.combine(local);
    }
    DataChunk none;
    none.initializeEmpty(projectedTypes);
    thread.profiler.endPhysicalAtom(none);
}

void PhysicalTopNHOutput::finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    TopNHeap& heap = static_cast<TopNGlobalState&>(global).heap;
    heap.finalize();
    const bool distinct = tables->getPredicate()->isDistinct();
    uint64 position = 0;
    while (true) {
        // A fresh chunk per step: the predicate may keep what it is given.
        DataChunk rows;
        rows.initializeEmpty(projectedTypes);
        rows.count = 0;
        heap.getData(rows, position);
        if (rows.count == 0) {
            break;
        }
        if (distinct) {
            tables->appendInDistinctHT(rows);
        } else {
            tables->appendInChunkCollection(rows);
        }
        position += rows.count;
    }
    thread.profiler.endPhysicalAtomFinalize();
}

std::string PhysicalTopNHOutput::toString() const {
    std::string text = getName() + " (" + tables->getPredicate()->toString() + "; ";
    text += sinkColumnsText();
    text += "; LIMIT: " + std::to_string(limit) + "; ";
    for (const ColModifier& modifier : modifiers) {
        text += std::to_string(modifier.column) + " ";
        if (modifier.orderKind == ColModifier::ASCENDING) {
            text += "ASC";
        } else if (modifier.orderKind == ColModifier::DESCENDING) {
            text += "DESC";
        }
        text += ", ";
    }
    return text + ")";
}

} // namespace orvane
