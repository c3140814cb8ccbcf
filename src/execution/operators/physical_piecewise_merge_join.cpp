#include "execution/operators/physical_piecewise_merge_join.hpp"

#include <algorithm>

#include "core/selection_vector.hpp"
#include "core/sort_key.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/hash_tables/sort_merge_join_index.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

SortMergeProbeState::SortMergeProbeState() : sortKeys(LogicalType(LogicalTypeId::STRING), STANDARD_VECTOR_SIZE) {}

void SortMergeProbeState::clearPositions() {
    keysReady = false;
    probeRow = 0;
    piece = 0;
    rangeBegin = 0;
    rangeEnd = 0;
    rangePosition = 0;
    rangeReady = false;
}

PhysicalPieceWiseSortMergeJoin::PhysicalPieceWiseSortMergeJoin(ClientContext* context,
                                                               const std::vector<LogicalType>& types,
                                                               std::vector<uint64>& projectedColumns,
                                                               std::vector<uint64>& selectedColumns,
                                                               PredicateTables* tables, uint64 buildKey,
                                                               uint64 probeKey, Binop binop,
                                                               std::vector<uint64>& payloads)
    : PhysicalAtom(types, projectedColumns, selectedColumns), context(context), tables(tables), buildKey(buildKey),
      probeKey(probeKey), binop(binop), payloads(std::move(payloads)), mode(PhysicalHashType::PROBE) {
    payloads.clear();
}

PhysicalPieceWiseSortMergeJoin::PhysicalPieceWiseSortMergeJoin(ClientContext* context,
                                                               const std::vector<LogicalType>& types,
                                                               std::vector<uint64>& projectedColumns,
                                                               std::vector<uint64>& selectedColumns,
                                                               PredicateTables* tables, uint64 buildKey,
                                                               std::vector<uint64>& payloads, PhysicalHashType mode)
    : PhysicalAtom(types, projectedColumns, selectedColumns), context(context), tables(tables), buildKey(buildKey),
      probeKey(0), binop(Binop::NONE), payloads(std::move(payloads)), mode(mode) {
    payloads.clear();
}

SortMergeJoinIndex* PhysicalPieceWiseSortMergeJoin::fetchIndex() const {
    return tables->getSortMergeIndex(buildKey, payloads).get();
}

std::unique_ptr<PhysicalAtomState> PhysicalPieceWiseSortMergeJoin::getState() const {
    if (mode == PhysicalHashType::BUILD_SINK) {
        auto state = std::make_unique<SortMergeBuildState>();
        state->index =
            std::make_unique<SortMergeJoinIndex>(context->bufferManager(), tables->getTypes(), buildKey, payloads);
        return state;
    }
    auto state = std::make_unique<SortMergeProbeState>();
    state->index = fetchIndex();
    return state;
}

std::unique_ptr<GlobalPhysicalAtomState> PhysicalPieceWiseSortMergeJoin::getGlobalState() const {
    auto state = std::make_unique<SortMergeGlobalState>();
    if (mode == PhysicalHashType::BUILD_SINK) {
        state->index = fetchIndex();
    }
    return state;
}

AtomResult PhysicalPieceWiseSortMergeJoin::sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                                                GlobalPhysicalAtomState&) const {
    thread.profiler.startPhysicalAtom(this);
    if (input.count == 0) {
        thread.profiler.endPhysicalAtom(input);
        return AtomResult::DONE;
    }
    static_cast<SortMergeBuildState&>(state).index->addChunk(input);
    thread.profiler.endPhysicalAtom(input);
    return AtomResult::HAS_MORE;
}

void PhysicalPieceWiseSortMergeJoin::combine(ThreadContext& thread, PhysicalAtomState& state,
                                             GlobalPhysicalAtomState& global) const {
    if (mode != PhysicalHashType::BUILD_SINK) {
        return;
    }
    thread.profiler.startPhysicalAtom(this);
    SortMergeJoinIndex& local = *static_cast<SortMergeBuildState&>(state).index;
    local.finalize();
    auto& shared = static_cast<SortMergeGlobalState&>(global);
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        shared.index->mergeFrom(local);
    }
    thread.profiler.endPhysicalAtomCombine();
}

void PhysicalPieceWiseSortMergeJoin::finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const {
    if (mode != PhysicalHashType::BUILD_SINK) {
        return;
    }
    thread.profiler.startPhysicalAtom(this);
    static_cast<SortMergeGlobalState&>(global).index->finalize();
    thread.profiler.endPhysicalAtomFinalize();
}

AtomResult PhysicalPieceWiseSortMergeJoin::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                                   PhysicalAtomState& state) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<SortMergeProbeState&>(state);
    if (input.count > 0 && nextMatches(input, output, local)) {
        thread.profiler.endPhysicalAtom(output);
        return AtomResult::HAS_MORE;
    }
    local.clearPositions();
    output.reset();
    thread.profiler.endPhysicalAtom(output);
    return AtomResult::DONE;
}

bool PhysicalPieceWiseSortMergeJoin::nextMatches(DataChunk& input, DataChunk& output,
                                                 SortMergeProbeState& state) const {
    if (!state.keysReady) {
        CreateSortKey::createSortKey(input.columns[probeKey], input.count, OrderModifiers{OrderModifiers::ASCENDING},
                                     state.sortKeys);
        state.keysReady = true;
        state.rangeReady = false;
        state.probeRow = 0;
        state.piece = 0;
    }
    const auto& pieces = state.index->getPieces();
    const auto* probeKeys = reinterpret_cast<const OrvaString*>(state.sortKeys.getData());
    while (state.probeRow < input.count) {
        if (state.piece >= pieces.size()) {
            state.probeRow++;
            state.piece = 0;
            state.rangeReady = false;
            continue;
        }
        const SortMergeJoinIndex::Piece& piece = pieces[state.piece];
        if (!state.rangeReady) {
            SortMergeJoinIndex::rangeFor(piece, probeKeys[state.probeRow], binop, state.rangeBegin, state.rangeEnd);
            state.rangePosition = state.rangeBegin;
            state.rangeReady = true;
        }
        if (state.rangePosition >= state.rangeEnd) {
            state.piece++;
            state.rangeReady = false;
            continue;
        }
        const uint64 n = std::min(state.rangeEnd - state.rangePosition, STANDARD_VECTOR_SIZE);
        // Fresh selections on every call: the chunks handed on earlier may still be held downstream.
        SelectionVector probeSelection(n);
        SelectionVector buildSelection(n);
        for (uint64 k = 0; k < n; k++) {
            probeSelection.setIndex(k, state.probeRow);
            buildSelection.setIndex(k, piece.order[state.rangePosition + k]);
        }
        state.rangePosition += n;
        output.slice(input, probeSelection, n, 0);
        DataChunk stored;
        stored.initializeEmpty(projectedTypes);
        // Sealed pieces are never written again; referencing their columns only reads them.
        auto& pieceColumns = const_cast<DataChunk&>(piece.chunk).columns;
        for (uint64 i = 0; i < selectedColumns.size(); i++) {
            stored.columns[i].reference(pieceColumns[selectedColumns[i]]);
        }
        stored.count = piece.chunk.count;
        output.slice(stored, buildSelection, n, projectedColumns);
        return true;
    }
    return false;
}

std::string PhysicalPieceWiseSortMergeJoin::toString() const {
    std::string text = getName() + " (" + tables->getPredicate()->getName() + "; ";
    text += "buildKey=" + std::to_string(buildKey) + " " + getBinopStr(binop) + " probeKey=" + std::to_string(probeKey) +
            "; ";
    for (uint64 column : projectedColumns) {
        text += std::to_string(column) + ", ";
    }
    text += "; ";
    for (uint64 column : selectedColumns) {
        text += std::to_string(column) + ", ";
    }
    return text + ")";
}

} // namespace orvane
