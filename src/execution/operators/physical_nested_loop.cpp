#include "execution/operators/physical_nested_loop.hpp"

#include "core/error_handler.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/operators/nested_loop_join_inner.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

PhysicalNestedLoop::PhysicalNestedLoop(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                                       std::vector<uint64>& selectedColumns, PredicateTables* tables,
                                       std::vector<Expression>& conditions)
    : PhysicalAtom(types, projectedColumns, selectedColumns), tables(tables), conditions(std::move(conditions)) {
    conditions.clear();
    if (this->conditions.empty()) {
        ErrorHandler::errorGeneric(NESTED_LOOP_NO_CONDITION_ERROR);
    }
    for (const Expression& condition : this->conditions) {
        if (condition.left.columns.empty() || condition.right.columns.empty()) {
            ErrorHandler::errorGeneric(NESTED_LOOP_CONDITION_ERROR);
        }
    }
    if (tables->isRecursive()) {
        // The build side is read in full: rows derived by this iteration must wait for its end.
        tables->markReadInFull();
    }
}

bool PhysicalNestedLoop::nextBuildChunk(NestedLoopState& state) const {
    if (state.rightPos < state.buildChunk.count) {
        return true;
    }
    state.rightPos = 0;
    if (tables->getPredicate()->isDistinct()) {
        auto& table = tables->getPartitionedPRLHashTable();
        if (state.nextBuildChunk >= table->getSize()) {
            return false;
        }
        // A fresh buffer per scan: the output chunks handed on slice the previous one.
        state.buildChunk.destroy();
        state.buildChunk.initialize(tables->getTypes());
        state.buildChunk.count = 0;
        state.nextBuildChunk += table->scan(state.nextBuildChunk, state.buildChunk, STANDARD_VECTOR_SIZE);
        return state.buildChunk.count > 0;
    }
    ChunkCollection& chunks = tables->getChunks();
    while (state.nextBuildChunk < chunks.chunkCount()) {
        state.buildChunk.reference(chunks.getChunk(state.nextBuildChunk));
        state.nextBuildChunk++;
        if (state.buildChunk.count > 0) {
            return true;
        }
    }
    return false;
}

AtomResult PhysicalNestedLoop::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                       PhysicalAtomState& state) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<NestedLoopState&>(state);
    if (input.count > 0) {
        if (!local.initialized) {
            tables->initializeChunks();
            local.initialized = true;
            local.buildChunk.initializeEmpty(tables->getTypes());
            local.buildChunk.count = 0;
        }
        // Fresh on every call, as chunks handed on earlier may still be held downstream; a pass
        // that pairs nothing reuses them.
        SelectionVector leftSel(STANDARD_VECTOR_SIZE);
        SelectionVector rightSel(STANDARD_VECTOR_SIZE);
        while (nextBuildChunk(local)) {
            const uint64 n = NestedLoopJoinInner::execute(local.leftPos, local.rightPos, input, local.buildChunk,
                                                          leftSel, rightSel, conditions);
            if (n == 0) {
                continue;
            }
            output.slice(input, leftSel, n, 0);
            DataChunk build = selectColumns(local.buildChunk);
            output.slice(build, rightSel, n, projectedColumns);
            output.count = n;
            thread.profiler.endPhysicalAtom(output);
            return AtomResult::HAS_MORE;
        }
    }
    thread.profiler.endPhysicalAtom(output);
    local.buildChunk.count = 0;
    local.nextBuildChunk = 0;
    local.leftPos = 0;
    local.rightPos = 0;
    output.reset();
    return AtomResult::DONE;
}

std::string PhysicalNestedLoop::toString() const {
    std::string text = getName() + " (" + tables->getPredicate()->toString() + "; " + columnsText() + "; ";
    for (const Expression& condition : conditions) {
        text += std::to_string(condition.left.columns[0]) + " " + getBinopStr(condition.binop) + " " +
                std::to_string(condition.right.columns[0]) + ", ";
    }
    return text + ")";
}

std::unique_ptr<PhysicalAtomState> PhysicalNestedLoop::getState() const {
    return std::make_unique<NestedLoopState>();
}

} // namespace orvane
