#include "execution/operators/physical_hash_join.hpp"

#include <algorithm>

#include "core/error_handler.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/hash_tables/join_hash_table.hpp"
#include "execution/operators/join_key_conversion.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

namespace {

LogicalType hashVectorType() {
    return LogicalType(LogicalTypeId::HASH);
}

// Whether every pair the conditions keep has equal keys, so that it lies in the probe row's
// bucket: the first condition is an equality and each key pair is compared by one.
bool conditionsRequireEqualKeys(const std::vector<JoinCondition>& conditions, const std::vector<uint64>& keys,
                                const std::vector<uint64>& probeKeys) {
    if (keys.empty() || conditions.empty() || conditions[0].binop != Binop::EQUAL) {
        return false;
    }
    for (uint64 i = 0; i < keys.size(); i++) {
        const bool compared = std::any_of(conditions.begin(), conditions.end(), [&](const JoinCondition& condition) {
            return condition.binop == Binop::EQUAL && condition.probeColumn == probeKeys[i] &&
                   condition.buildColumn == keys[i];
        });
        if (!compared) {
            return false;
        }
    }
    return true;
}

} // namespace

HashJoinState::HashJoinState() : hashes(hashVectorType()) {}

PhysicalHashJoin::PhysicalHashJoin(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                                   std::vector<uint64>& selectedColumns, PredicateTables* tables,
                                   std::vector<uint64> keys, std::vector<uint64> payloads,
                                   std::vector<uint64> probeKeys, std::vector<Expression>& conditions)
    : PhysicalAtom(types, projectedColumns, selectedColumns), tables(tables), keys(std::move(keys)),
      payloads(std::move(payloads)), probeKeys(std::move(probeKeys)), mode(PhysicalHashType::PROBE) {
    if (conditions.empty()) {
        ErrorHandler::errorGeneric(HASH_JOIN_NO_CONDITION_ERROR);
    }
    if (this->keys.size() != this->probeKeys.size()) {
        ErrorHandler::errorGeneric(HASH_JOIN_KEY_COUNT_ERROR);
    }
    for (const Expression& condition : conditions) {
        if (condition.left.columns.empty() || condition.right.columns.empty()) {
            ErrorHandler::errorGeneric(HASH_JOIN_CONDITION_ERROR);
        }
        this->conditions.push_back({condition.left.columns[0], condition.right.columns[0], condition.binop});
    }
    conditions.clear();
    table = tables->getJoinHashTable(this->keys, this->payloads);
    std::vector<uint64> read = this->selectedColumns;
    for (const JoinCondition& condition : this->conditions) {
        read.push_back(condition.buildColumn);
    }
    for (uint64 column : read) {
        if (!table->isUsedColumn(column)) {
            ErrorHandler::errorGeneric(HASH_JOIN_UNSTORED_COLUMN_ERROR + std::to_string(column));
        }
    }
    bucketed = conditionsRequireEqualKeys(this->conditions, this->keys, this->probeKeys);
}

PhysicalHashJoin::PhysicalHashJoin(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                                   std::vector<uint64>& selectedColumns, PredicateTables* tables,
                                   std::vector<uint64> keys, std::vector<uint64> payloads, PhysicalHashType mode)
    : PhysicalAtom(types, projectedColumns, selectedColumns), tables(tables), keys(std::move(keys)),
      payloads(std::move(payloads)), mode(mode) {
    table = tables->getJoinHashTable(this->keys, this->payloads);
}

std::unique_ptr<PhysicalAtomState> PhysicalHashJoin::getState() const {
    auto state = std::make_unique<HashJoinState>();
    state->table = table.get();
    return state;
}

std::unique_ptr<GlobalPhysicalAtomState> PhysicalHashJoin::getGlobalState() const {
    auto global = std::make_unique<GlobalHashJoinState>();
    global->table = table.get();
    return global;
}

AtomResult PhysicalHashJoin::sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                                  GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    if (input.count > 0) {
        DataChunk projected = projectColumns(input);
        projected.count = input.count;
        Vector hashes(hashVectorType(), std::max(input.count, STANDARD_VECTOR_SIZE));
        projected.hash(hashes, keys);
        static_cast<GlobalHashJoinState&>(global).table->addDataChunkSel(hashes, projected);
    }
    thread.profiler.endPhysicalAtom(input);
    return AtomResult::DONE;
}

void PhysicalHashJoin::finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    JoinHashTable& shared = *static_cast<GlobalHashJoinState&>(global).table;
    if (mode == PhysicalHashType::BUILD_SINK) {
        shared.initDirectory();
    } else if (mode == PhysicalHashType::BUILD_DIRECTORY) {
        shared.clearStats();
        shared.setReady();
    }
    thread.profiler.endPhysicalAtomFinalize();
}

void PhysicalHashJoin::combine(ThreadContext& thread, PhysicalAtomState& state,
                               GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    thread.profiler.endPhysicalAtom();
}

uint64 PhysicalHashJoin::getMaxThreads() const {
    const std::vector<uint64> rows = table->bucketRowCounts();
    uint64 next = 0;
    uint64 first = 0;
    uint64 last = 0;
    uint64 calls = 1;
    while (GlobalPhysicalAtomState::getNextBucket(first, last, next, rows)) {
        calls++;
    }
    return calls;
}

AtomResult PhysicalHashJoin::getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                                     GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    auto& shared = static_cast<GlobalHashJoinState&>(global);
    uint64 first = 0;
    uint64 last = 0;
    bool obtained;
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        if (!shared.initialized) {
            shared.initialized = true;
            shared.nextBucket = 0;
            shared.bucketRows = shared.table->bucketRowCounts();
        }
        obtained = GlobalPhysicalAtomState::getNextBucket(first, last, shared.nextBucket, shared.bucketRows);
    }
    if (obtained) {
        shared.table->build(first, last);
    }
    output.count = 0;
    thread.profiler.endPhysicalAtom(output);
    return AtomResult::FINISHED;
}

void PhysicalHashJoin::hashProbeKeys(DataChunk& input, HashJoinState& state) const {
    DataChunk keyChunk;
    keyChunk.initAndReference(input, probeKeys);
    keyChunk.count = input.count;
    const DataChunk& data = state.table->getDataChunk();
    for (uint64 i = 0; i < keys.size(); i++) {
        const LogicalType& storedType = data.columns[keys[i]].getType();
        if (keyChunk.columns[i].getType() != storedType) {
            convertJoinKey(keyChunk.columns[i], storedType, input.count);
        }
    }
    state.hashes = Vector(hashVectorType(), std::max(input.count, STANDARD_VECTOR_SIZE));
    keyChunk.hash(state.hashes);
    state.hashed = true;
}

AtomResult PhysicalHashJoin::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                     PhysicalAtomState& state) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<HashJoinState&>(state);
    JoinHashTable& joined = *local.table;
    DataChunk& data = joined.getDataChunk();
    if (input.count > 0 && local.probePos < input.count && data.count > 0) {
        if (bucketed && !local.hashed) {
            hashProbeKeys(input, local);
        }
        // Fresh on every call, as chunks handed on earlier may still be held downstream; a pass
        // that pairs nothing reuses them.
        SelectionVector probeSel(STANDARD_VECTOR_SIZE);
        SelectionVector buildSel(STANDARD_VECTOR_SIZE);
        while (local.probePos < input.count) {
            const uint64 n = joined.probe(local.probePos, local.bucketPos, input, local.hashes, probeSel, buildSel,
                                          conditions, bucketed);
            if (n == 0) {
                continue;
            }
            output.slice(input, probeSel, n, 0);
            DataChunk build = selectColumns(data);
            output.slice(build, buildSel, n, projectedColumns);
            output.count = n;
            thread.profiler.endPhysicalAtom(output);
            return AtomResult::HAS_MORE;
        }
    }
    thread.profiler.endPhysicalAtom(output);
    local.bucketPos = 0;
    local.probePos = 0;
    local.hashed = false;
    output.reset();
    return AtomResult::DONE;
}

std::string PhysicalHashJoin::toString() const {
    return getName() + "( " + tables->getPredicate()->getName() + ", " + positionsText(keys) + positionsText(probeKeys) + columnsText() + ";  )";
}

} // namespace orvane
