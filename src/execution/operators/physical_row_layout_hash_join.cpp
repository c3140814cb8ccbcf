#include "execution/operators/physical_row_layout_hash_join.hpp"

#include <algorithm>

#include "core/error_handler.hpp"
#include "core/selection_vector.hpp"
#include "core/vector_operations.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/hash_tables/row_layout_join_hash_table.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "execution/operators/join_key_conversion.hpp"
#include "execution/pipeline/thread_context.hpp"
#include "operations/comparison/comparisons.hpp"

namespace orvane {

namespace {

// For each entry of wanted, the index of an equal entry of ours, each index used once: the
// predicate's cache hands out a table whose key or payload list may be ours in another order.
std::vector<uint64> positionsIn(const std::vector<uint64>& ours, const std::vector<uint64>& wanted) {
    std::vector<bool> used(ours.size(), false);
    std::vector<uint64> positions;
    for (uint64 column : wanted) {
        for (uint64 i = 0; i < ours.size(); i++) {
            if (!used[i] && ours[i] == column) {
                used[i] = true;
                positions.push_back(i);
                break;
            }
        }
    }
    return positions;
}

// The probe columns in the table's key order, each of the table's stored key type.
DataChunk buildKeyChunk(DataChunk& input, const std::vector<uint64>& keys, const std::vector<uint64>& probeKeys,
                        const RowLayoutJoinHashTable& table) {
    std::vector<uint64> probeColumns;
    for (uint64 position : positionsIn(keys, table.getKeys())) {
        probeColumns.push_back(probeKeys[position]);
    }
    DataChunk keyChunk;
    keyChunk.initAndReference(input, probeColumns);
    const std::vector<LogicalType>& storedTypes = table.getLayout().types;
    for (uint64 i = 0; i < keyChunk.columnCount(); i++) {
        if (keyChunk.columns[i].getType() != storedTypes[i]) {
            convertJoinKey(keyChunk.columns[i], storedTypes[i], keyChunk.count);
        }
    }
    return keyChunk;
}

// Whether pair r of the pairs belongs to input row r for every row: a lookup that found each
// row once.
bool pairsEachInputRowOnce(const SelectionVector& probeSelection, uint64 pairs, uint64 inputRows) {
    if (pairs != inputRows) {
        return false;
    }
    for (uint64 r = 0; r < pairs; r++) {
        if (probeSelection.getIndex(r) != r) {
            return false;
        }
    }
    return true;
}

Vector hashKeys(DataChunk& keyChunk) {
    Vector hashes(hashType(), std::max(keyChunk.count, STANDARD_VECTOR_SIZE));
    keyChunk.hash(hashes);
    hashes.normalify(keyChunk.count);
    return hashes;
}

} // namespace

PhysicalRowLayoutHashJoin::PhysicalRowLayoutHashJoin(ClientContext* context, const std::vector<LogicalType>& types,
                                                     std::vector<uint64>& projectedColumns,
                                                     std::vector<uint64>& selectedColumns, PredicateTables* tables,
                                                     std::vector<uint64> keys, std::vector<uint64> payloads,
                                                     std::vector<uint64> probeKeys, bool existMode)
    : PhysicalAtom(types, projectedColumns, selectedColumns), context(context), tables(tables),
      keys(std::move(keys)), payloads(std::move(payloads)), probeKeys(std::move(probeKeys)),
      mode(PhysicalHashType::PROBE), existMode(existMode) {
    if (this->keys.size() != this->probeKeys.size()) {
        ErrorHandler::errorGeneric(RL_HASH_JOIN_KEY_COUNT_ERROR);
    }
    if (this->keys.empty() && !existMode) {
        ErrorHandler::errorGeneric(RL_HASH_JOIN_NO_KEY_ERROR);
    }
    if (!existMode && this->projectedColumns.size() != this->payloads.size()) {
        ErrorHandler::errorGeneric(RL_HASH_JOIN_PAYLOAD_COUNT_ERROR);
    }
}

PhysicalRowLayoutHashJoin::PhysicalRowLayoutHashJoin(ClientContext* context, const std::vector<LogicalType>& types,
                                                     std::vector<uint64>& projectedColumns,
                                                     std::vector<uint64>& selectedColumns, PredicateTables* tables,
                                                     std::vector<uint64> keys, std::vector<uint64> payloads,
                                                     PhysicalHashType mode)
    : PhysicalAtom(types, projectedColumns, selectedColumns), context(context), tables(tables),
      keys(std::move(keys)), payloads(std::move(payloads)), mode(mode), existMode(false) {}

RowLayoutJoinHashTable* PhysicalRowLayoutHashJoin::fetchTable() const {
    return tables->getJoinRLHashTable(keys, payloads).get();
}

RowLayoutJoinState::RowLayoutJoinState() : hashes(hashType()) {}

std::unique_ptr<PhysicalAtomState> PhysicalRowLayoutHashJoin::getState() const {
    auto state = std::make_unique<RowLayoutJoinState>();
    if (mode == PhysicalHashType::PROBE && !keys.empty()) {
        state->table = fetchTable();
        state->payloadOrder = positionsIn(payloads, state->table->getPayloads());
    }
    return state;
}

std::unique_ptr<GlobalPhysicalAtomState> PhysicalRowLayoutHashJoin::getGlobalState() const {
    auto state = std::make_unique<RowLayoutJoinGlobalState>();
    if (mode == PhysicalHashType::BUILD_SINK) {
        state->table = fetchTable();
        state->table->expectRows(tables->getCount(), context->options().threads);
    }
    return state;
}

AtomResult PhysicalRowLayoutHashJoin::sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                                           GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    if (input.count == 0) {
        thread.profiler.endPhysicalAtom(input);
        return AtomResult::DONE;
    }
    DataChunk rows = projectColumns(input);
    static_cast<RowLayoutJoinGlobalState&>(global).table->addChunk(rows);
    thread.profiler.endPhysicalAtom(input);
    return AtomResult::HAS_MORE;
}

void PhysicalRowLayoutHashJoin::finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const {
    if (mode != PhysicalHashType::BUILD_SINK) {
        return;
    }
    thread.profiler.startPhysicalAtom(this);
    static_cast<RowLayoutJoinGlobalState&>(global).table->finalize(context->options().threads);
    thread.profiler.endPhysicalAtomFinalize();
}

AtomResult PhysicalRowLayoutHashJoin::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                              PhysicalAtomState& state) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<RowLayoutJoinState&>(state);
    AtomResult result = AtomResult::DONE;
    if (input.count == 0) {
        output.reset();
    } else if (existMode && keys.empty()) {
        executeExistWithoutKeys(input, output);
    } else if (existMode) {
        executeExist(input, output, local);
    } else {
        executeProbe(input, output, local);
        if (local.probeRow < input.count) {
            result = AtomResult::HAS_MORE;
        }
    }
    if (result == AtomResult::DONE) {
        local.chainPosition = 0;
        local.probeRow = 0;
        local.hashed = false;
    }
    thread.profiler.endPhysicalAtom(output);
    return result;
}

void PhysicalRowLayoutHashJoin::executeProbe(DataChunk& input, DataChunk& output, RowLayoutJoinState& state) const {
    RowLayoutJoinHashTable& table = *state.table;
    if (!state.hashed) {
        state.keyChunk = buildKeyChunk(input, keys, probeKeys, table);
        state.hashes = hashKeys(state.keyChunk);
        state.hashed = true;
    }
    const std::vector<uint64>& payloadOrder = state.payloadOrder;
    while (true) {
        if (state.probeRow >= input.count) {
            output.reset();
            return;
        }
        // Fresh buffers on every call: the chunks handed on earlier may still be held downstream.
        SelectionVector probeSelection(STANDARD_VECTOR_SIZE);
        SelectionVector buildSelection(STANDARD_VECTOR_SIZE);
        DataChunk payloadChunk;
        table.probe(state.probeRow, state.chainPosition, state.keyChunk, state.hashes, probeSelection,
                    buildSelection, payloadChunk);
        const uint64 pairs = payloadChunk.count;
        if (pairs == 0) {
            continue;
        }
        if (pairsEachInputRowOnce(probeSelection, pairs, input.count)) {
            // Every input row met exactly one stored row, in order: its columns go on as they are.
            for (uint64 c = 0; c < input.columnCount(); c++) {
                output.columns[c].reference(input.columns[c]);
            }
            output.count = pairs;
        } else {
            output.slice(input, probeSelection, pairs, 0);
        }
        for (uint64 p = 0; p < payloadOrder.size(); p++) {
            output.columns[projectedColumns[payloadOrder[p]]].reference(payloadChunk.columns[p]);
        }
        return;
    }
}

void PhysicalRowLayoutHashJoin::executeExist(DataChunk& input, DataChunk& output, RowLayoutJoinState& state) const {
    RowLayoutJoinHashTable& table = *state.table;
    DataChunk keyChunk = buildKeyChunk(input, keys, probeKeys, table);
    Vector hashes = hashKeys(keyChunk);
    SelectionVector matched(input.count);
    SelectionVector unmatched(input.count);
    uint64 matchedCount = 0;
    uint64 unmatchedCount = 0;
    table.match(keyChunk, hashes, matched, matchedCount, unmatched, unmatchedCount);
    output.slice(input, unmatched, unmatchedCount, 0);
}

void PhysicalRowLayoutHashJoin::executeExistWithoutKeys(DataChunk& input, DataChunk& output) const {
    if (tables->getCount() > 0) {
        output.reset();
        return;
    }
    output.reference(input);
}

std::string PhysicalRowLayoutHashJoin::toString() const {
    return getName() + "( " + tables->getPredicate()->getName() + ", " + positionsText(keys) + positionsText(payloads) + positionsText(probeKeys) + columnsText() + ";  )";
}

} // namespace orvane
