#include "execution/operators/physical_partitioned_aggregate.hpp"

#include <algorithm>

#include "core/error_handler.hpp"
#include "core/selection_vector.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/functions/aggregate_function.hpp"
#include "execution/aggregates/aggregate_messages.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "execution/hash_tables/scratch_vector.hpp"
#include "execution/pipeline/thread_context.hpp"
#include "parser/predicate.hpp"

namespace orvane {

namespace {

// Groups read by one task of a scan source, and by one block of a scan.
inline constexpr uint64 SCAN_BLOCK_ROWS = STANDARD_VECTOR_SIZE;
// Tables of at most this many groups are collapsed into one table when the build ends.
inline constexpr uint64 COLLAPSE_LIMIT = 4095;
// A thread's pre-aggregation table: 16384 slots, handed on at 8192 groups, so that it never
// grows and its slots and rows stay in the core's cache.
inline constexpr uint64 GROUPED_LOCAL_CAPACITY = 16384;
inline constexpr uint64 PRE_AGGREGATED_GROUPS = 8192;
// Fewer rows per group than this between two hand-ons make pre-aggregation cost more than it
// saves: every group is then stored, re-hashed and merged once more.
inline constexpr uint64 PRE_AGGREGATION_MIN_ROWS_PER_GROUP = 4;
inline constexpr uint64 GLOBAL_LOCAL_CAPACITY = 2;

std::vector<LogicalType> typesAt(const std::vector<LogicalType>& types, const std::vector<uint64>& positions) {
    std::vector<LogicalType> result;
    result.reserve(positions.size());
    for (uint64 position : positions) {
        if (position >= types.size()) {
            ErrorHandler::errorGeneric(AGGREGATE_OPERATOR_COLUMN_ERROR);
        }
        result.push_back(types[position]);
    }
    return result;
}

void checkPositions(const std::vector<uint64>& positions, uint64 limit) {
    for (uint64 position : positions) {
        if (position >= limit) {
            ErrorHandler::errorGeneric(AGGREGATE_OPERATOR_COLUMN_ERROR);
        }
    }
}

// A chunk whose column i references column positions[i] of source.
DataChunk referenceColumns(DataChunk& source, const std::vector<uint64>& positions) {
    DataChunk chunk;
    chunk.initAndReference(source, positions);
    chunk.count = source.count;
    return chunk;
}

std::string joinNumbers(const std::vector<uint64>& numbers) {
    std::string text;
    for (uint64 number : numbers) {
        text += std::to_string(number) + ", ";
    }
    return text;
}

} // namespace

PhysicalPartitionedAggHT::PhysicalPartitionedAggHT(BufferManager& bufferManager, const std::vector<LogicalType>& types,
                                                   std::vector<uint64>& projectedColumns,
                                                   std::vector<uint64>& selectedColumns, PredicateTables* tables,
                                                   const std::vector<uint64>& groupColumns,
                                                   const std::vector<uint64>& payloadColumns,
                                                   const std::vector<AggregateFunction*>& aggregates)
    : PhysicalAtom(types, projectedColumns, selectedColumns), bufferManager(bufferManager), tables(tables),
      groupColumns(groupColumns), payloadColumns(payloadColumns), aggregates(aggregates),
      mode(PhysicalHashType::BUILD_SINK) {
    // The positions name columns of the projected chunk, so their types are the projected ones.
    groupTypes = typesAt(projectedTypes, groupColumns);
    payloadTypes = typesAt(projectedTypes, payloadColumns);
    if (aggregates.size() != payloadColumns.size()) {
        ErrorHandler::errorGeneric(AGGREGATE_OPERATOR_PAYLOAD_ERROR);
    }
}

PhysicalPartitionedAggHT::PhysicalPartitionedAggHT(BufferManager& bufferManager, const std::vector<LogicalType>& types,
                                                   std::vector<uint64>& projectedColumns,
                                                   std::vector<uint64>& selectedColumns,
                                                   const std::vector<uint64>& groupColumns,
                                                   const std::vector<uint64>& payloadColumns, PartitionedAggHT* aggHT,
                                                   bool scanMode)
    : PhysicalAtom(types, projectedColumns, selectedColumns), bufferManager(bufferManager), aggHT(aggHT),
      groupColumns(groupColumns), payloadColumns(payloadColumns), aggregateTypes(aggHT->getPayloadsTypes()),
      mode(PhysicalHashType::PROBE), scanMode(scanMode) {
    groupTypes = typesAt(types, groupColumns);
    checkPositions(this->payloadColumns, aggregateTypes.size());
    checkPositions(this->projectedColumns, types.size());
    if (this->projectedColumns.size() != this->payloadColumns.size()) {
        ErrorHandler::errorGeneric(AGGREGATE_OPERATOR_PAYLOAD_ERROR);
    }
}

PhysicalPartitionedAggHT::PhysicalPartitionedAggHT(BufferManager& bufferManager, const std::vector<LogicalType>& types,
                                                   const std::vector<uint64>& projectedColumns,
                                                   const std::vector<uint64>& groupColumns,
                                                   const std::vector<uint64>& payloadColumns, PartitionedAggHT* aggHT)
    : PhysicalAtom(types), bufferManager(bufferManager), aggHT(aggHT), groupColumns(groupColumns),
      payloadColumns(payloadColumns), aggregateTypes(aggHT->getPayloadsTypes()),
      mode(PhysicalHashType::SCAN_SOURCE) {
    this->projectedColumns = projectedColumns;
    groupTypes = typesAt(types, groupColumns);
    checkPositions(this->payloadColumns, aggregateTypes.size());
    checkPositions(this->projectedColumns, types.size());
    if (this->projectedColumns.size() != this->payloadColumns.size()) {
        ErrorHandler::errorGeneric(AGGREGATE_OPERATOR_PAYLOAD_ERROR);
    }
}

std::unique_ptr<PhysicalAtomState> PhysicalPartitionedAggHT::getState() const {
    return std::make_unique<PartitionedAggLocalState>();
}

std::unique_ptr<GlobalPhysicalAtomState> PhysicalPartitionedAggHT::getGlobalState() const {
    if (mode == PhysicalHashType::BUILD_SINK) {
        auto state = std::make_unique<PartitionedAggGlobalState>();
        state->aggHT = tables->getPartitionedAggHashTable();
        return state;
    }
    if (mode == PhysicalHashType::SCAN_SOURCE) {
        auto state = std::make_unique<PartitionedAggScanState>();
        state->aggHT = aggHT;
        state->totalGroups = aggHT->getSize();
        return state;
    }
    return PhysicalAtom::getGlobalState();
}

uint64 PhysicalPartitionedAggHT::getMaxThreads() const {
    if (mode == PhysicalHashType::SCAN_SOURCE) {
        return aggHT->getSize() / MORSEL_ROWS + 1;
    }
    if (mode == PhysicalHashType::BUILD_SINK && tables->existPartitionedAggHashTable()) {
        return tables->getPartitionedAggHashTable()->getNumPartitions();
    }
    return PhysicalAtom::getMaxThreads();
}

PartitionedAggHT& PhysicalPartitionedAggHT::sinkTable(GlobalPhysicalAtomState& global) const {
    PartitionedAggHT* table = static_cast<PartitionedAggGlobalState&>(global).aggHT;
    if (table == nullptr) {
        ErrorHandler::errorGeneric(AGGREGATE_OPERATOR_TABLE_ERROR);
    }
    return *table;
}

AtomResult PhysicalPartitionedAggHT::sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                                          GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    // An empty chunk creates nothing: an aggregate over no rows has no group at all.
    if (input.count == 0) {
        thread.profiler.endPhysicalAtom(input);
        return AtomResult::HAS_MORE;
    }
    auto& local = static_cast<PartitionedAggLocalState&>(state);
    PartitionedAggHT& table = sinkTable(global);
    DataChunk projected = projectColumns(input);
    projected.count = input.count;
    // Recording the input marks the table as filled, also without groups, so that a later
    // evaluation builds a new table instead of adding to these groups.
    if (!table.isInitialized()) {
        table.initialize(projected);
    }
    if (local.threadState == nullptr) {
        local.threadState = &static_cast<PartitionedAggGlobalState&>(global).threads.forThisThread();
    }
    PartitionedAggThreadState& mine = *local.threadState;
    if (table.isDistinct() || mine.staging) {
        if (!mine.staging) {
            mine.staging = std::make_unique<AggPartitionStaging>(table);
        }
        mine.staging->add(projected);
    } else if (groupColumns.empty()) {
        if (!mine.localTable) {
            mine.localTable = std::make_unique<AggregatePRLHashTable>(
                bufferManager, std::vector<LogicalType>(), GLOBAL_LOCAL_CAPACITY, false, aggregates);
        }
        DataChunk payload = referenceColumns(projected, payloadColumns);
        mine.localTable->addChunk(payload);
    } else {
        preAggregate(projected, table, mine);
    }
    thread.profiler.endPhysicalAtom(input);
    return AtomResult::HAS_MORE;
}

void PhysicalPartitionedAggHT::preAggregate(DataChunk& projected, PartitionedAggHT& table,
                                            PartitionedAggThreadState& mine) const {
    if (!mine.localTable) {
        mine.localTable =
            std::make_unique<AggregatePRLHashTable>(bufferManager, groupTypes, GROUPED_LOCAL_CAPACITY, true, aggregates);
    }
    DataChunk groups = referenceColumns(projected, groupColumns);
    DataChunk payload = referenceColumns(projected, payloadColumns);
    ScratchVector hashes(hashType(), groups.count);
    groups.hash(hashes.get());
    mine.localTable->addChunk(hashes.get(), groups, payload);
    mine.absorbedRows += projected.count;
    const uint64 groupsHeld = mine.localTable->getSize();
    if (groupsHeld < PRE_AGGREGATED_GROUPS) {
        return;
    }
    // The table leaves the cache from here on: its groups go to the partitions. Rows that
    // seldom met an earlier row of their group go there directly from now on.
    if (mine.absorbedRows < groupsHeld * PRE_AGGREGATION_MIN_ROWS_PER_GROUP) {
        mine.staging = std::make_unique<AggPartitionStaging>(table);
    }
    table.mergeLocal(std::move(mine.localTable));
    mine.absorbedRows = 0;
}

void PhysicalPartitionedAggHT::combine(ThreadContext& thread, PhysicalAtomState&, GlobalPhysicalAtomState&) const {
    // A build task's groups and rows stay with its thread for the thread's next task: the
    // finalize hands them all to the table.
    thread.profiler.startPhysicalAtom(this);
    thread.profiler.endPhysicalAtomCombine();
}

void PhysicalPartitionedAggHT::finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    if (mode == PhysicalHashType::BUILD_SINK) {
        PartitionedAggHT& table = sinkTable(global);
        static_cast<PartitionedAggGlobalState&>(global).threads.flushInto(table);
        const std::vector<LogicalType> seen = table.getInputTypes();
        if (seen.size() == tables->getTypes().size()) {
            tables->setTypes(seen);
        }
        if (table.getSize() <= COLLAPSE_LIMIT) {
            table.finalize();
        }
    }
    thread.profiler.endPhysicalAtomFinalize();
}

void PhysicalPartitionedAggHT::ensureScanChunks(PartitionedAggLocalState& state) const {
    if (state.chunksReady) {
        return;
    }
    state.groupChunk.initialize(groupTypes);
    state.aggregateChunk.initialize(aggregateTypes);
    state.chunksReady = true;
}

void PhysicalPartitionedAggHT::referenceScanned(DataChunk& output, PartitionedAggLocalState& state) const {
    output.count = state.groupChunk.count;
    for (uint64 i = 0; i < groupColumns.size(); i++) {
        output.columns[groupColumns[i]].reference(state.groupChunk.columns[i]);
    }
    for (uint64 i = 0; i < projectedColumns.size(); i++) {
        output.columns[projectedColumns[i]].reference(state.aggregateChunk.columns[payloadColumns[i]]);
    }
    // The output keeps the scanned buffers; the next scan writes into fresh ones.
    state.groupChunk.reset();
    state.aggregateChunk.reset();
}

AtomResult PhysicalPartitionedAggHT::getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                                             GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<PartitionedAggLocalState&>(state);
    if (!local.chunksReady) {
        ensureScanChunks(local);
        auto& scan = static_cast<PartitionedAggScanState&>(global);
        std::lock_guard<std::mutex> guard(scan.mutex);
        if (scan.nextGroup < scan.totalGroups) {
            const uint64 claimed = std::min(scan.totalGroups - scan.nextGroup, MORSEL_ROWS);
            local.position = scan.nextGroup;
            scan.nextGroup += claimed;
            local.remaining = static_cast<int32>(claimed);
        }
    }
    uint64 scanned = 0;
    if (local.remaining > 0) {
        const uint64 wanted = std::min<uint64>(static_cast<uint64>(local.remaining), SCAN_BLOCK_ROWS);
        scanned = aggHT->scanWithAggregates(local.position, local.groupChunk, local.aggregateChunk, wanted);
        local.position += scanned;
        local.remaining -= static_cast<int32>(scanned);
    }
    if (scanned == 0) {
        local.remaining = 0;
        output.count = 0;
        thread.profiler.endPhysicalAtom(output);
        return AtomResult::FINISHED;
    }
    referenceScanned(output, local);
    thread.profiler.endPhysicalAtom(output);
    return AtomResult::HAS_MORE;
}

AtomResult PhysicalPartitionedAggHT::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                             PhysicalAtomState& state) const {
    thread.profiler.startPhysicalAtom(this);
    AtomResult result = AtomResult::DONE;
    if (scanMode) {
        result = executeScanMode(input, output, static_cast<PartitionedAggLocalState&>(state));
    } else if (input.count == 0) {
        output.reset();
    } else if (aggHT->checkGroups({})) {
        executeGlobal(input, output);
    } else {
        executeProbe(input, output);
    }
    thread.profiler.endPhysicalAtom(output);
    return result;
}

void PhysicalPartitionedAggHT::executeProbe(DataChunk& input, DataChunk& output) const {
    DataChunk keys = referenceColumns(input, groupColumns);
    Vector hashes(hashType(), std::max(keys.count, STANDARD_VECTOR_SIZE));
    keys.hash(hashes);
    DataChunk results;
    results.initialize(aggregateTypes);
    SelectionVector found(std::max(input.count, STANDARD_VECTOR_SIZE));
    aggHT->fetchAggregates(hashes, keys, results, found);
    if (results.count == 0) {
        output.reset();
        return;
    }
    output.reference(input);
    if (results.count < input.count) {
        output.slice(found, results.count);
        output.count = results.count;
    }
    for (uint64 i = 0; i < projectedColumns.size(); i++) {
        output.columns[projectedColumns[i]].reference(results.columns[payloadColumns[i]]);
    }
}

void PhysicalPartitionedAggHT::executeGlobal(DataChunk& input, DataChunk& output) const {
    // A global aggregate over no rows has no value to attach: nothing is derived.
    if (aggHT->getSize() == 0) {
        output.reset();
        return;
    }
    output.reference(input);
    for (uint64 i = 0; i < projectedColumns.size(); i++) {
        Vector value(types[projectedColumns[i]], uint64(1));
        aggHT->fetchAggregates(value, payloadColumns[i]);
        output.columns[projectedColumns[i]].reference(value);
    }
}

AtomResult PhysicalPartitionedAggHT::executeScanMode(DataChunk& input, DataChunk& output,
                                                     PartitionedAggLocalState& state) const {
    ensureScanChunks(state);
    if (state.cursor >= state.groupChunk.count) {
        if (state.exhausted) {
            if (input.count == 0) {
                output.reset();
                return AtomResult::DONE;
            }
            state.exhausted = false;
            state.position = 0;
        }
        state.cursor = 0;
        const uint64 scanned =
            aggHT->scanWithAggregates(state.position, state.groupChunk, state.aggregateChunk, SCAN_BLOCK_ROWS);
        state.position += scanned;
        if (scanned == 0) {
            state.groupChunk.count = 0;
            state.exhausted = true;
            output.reset();
            return AtomResult::DONE;
        }
    }
    if (input.count > 0) {
        output.reference(input);
        // Constants in fresh buffers: the scanned block is rewritten by the next scan.
        for (uint64 i = 0; i < groupColumns.size(); i++) {
            output.columns[groupColumns[i]].reference(state.groupChunk.getValue(i, state.cursor));
        }
        for (uint64 i = 0; i < projectedColumns.size(); i++) {
            output.columns[projectedColumns[i]].reference(
                state.aggregateChunk.getValue(payloadColumns[i], state.cursor));
        }
        state.cursor++;
    } else {
        referenceScanned(output, state);
        state.cursor = 0;
    }
    return AtomResult::HAS_MORE;
}

std::string PhysicalPartitionedAggHT::toString() const {
    std::string text = getName() + "( ";
    if (tables != nullptr) {
        text += std::string(tables->getPredicate()->getName()) + ", ";
    }
    text += joinNumbers(groupColumns) + "; " + joinNumbers(payloadColumns) + "; ";
    for (const AggregateFunction* aggregate : aggregates) {
        text += aggregate->name + ", ";
    }
    text += "; " + joinNumbers(projectedColumns) + "; ";
    for (const LogicalType& type : types) {
        text += type.toString() + ", ";
    }
    return text + " )";
}

} // namespace orvane
