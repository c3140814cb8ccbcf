#include "execution/hash_tables/partitioned_agg_ht.hpp"

#include <algorithm>
#include <bit>

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "execution/functions/aggregate_function.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "execution/hash_tables/scratch_vector.hpp"

namespace orvane {

PartitionedAggHT::PartitionedAggHT(BufferManager& bufferManager, const std::vector<uint64>& groupCols,
                                   const std::vector<uint64>& payloadCols,
                                   const std::vector<AggregateFunction*>& aggregates, uint64 estimatedGroups,
                                   uint64 numPartitions)
    : bufferManager(bufferManager), numPartitions(validatedPartitionCount(numPartitions)),
      partitionMutexes(new std::mutex[numPartitions]), partitionShift(uint64(std::countl_zero(numPartitions)) + 1),
      groupCols(groupCols), payloadCols(payloadCols), aggregates(aggregates), estimatedGroups(estimatedGroups) {
    if (payloadCols.size() != aggregates.size()) {
        ErrorHandler::errorGeneric(AGGREGATE_COLUMN_ERROR);
    }
    partitionAggHts.resize(numPartitions);
    partitionDistinctHts.resize(numPartitions);
}

PartitionedAggHT::~PartitionedAggHT() = default;

void PartitionedAggHT::initialize(DataChunk& chunk) {
    std::unique_lock<std::shared_mutex> guard(mutex);
    if (initialized.load(std::memory_order_acquire)) {
        return;
    }
    const std::vector<LogicalType> types = chunk.getTypes();
    for (uint64 column : groupCols) {
        if (column >= types.size()) {
            ErrorHandler::errorGeneric(AGGREGATE_COLUMN_ERROR);
        }
    }
    for (uint64 column : payloadCols) {
        if (column >= types.size()) {
            ErrorHandler::errorGeneric(AGGREGATE_COLUMN_ERROR);
        }
    }
    inputTypes = types;
    for (uint64 column : payloadCols) {
        payloadTypes.push_back(types[column]);
        payloadHasString = payloadHasString || types[column].getPhysicalType() == PhysicalType::STRING;
    }
    for (uint64 column : groupCols) {
        groupTypes.push_back(types[column]);
    }
    initialized.store(true, std::memory_order_release);
}

void PartitionedAggHT::ensurePartitionAggHt(uint64 partition) {
    if (partitionAggHts[partition]) {
        return;
    }
    uint64 capacity = PRLHashTable::DEFAULT_CAPACITY;
    if (estimatedGroups != 0) {
        capacity = std::min(PRLHashTable::MAXIMUM_CAPACITY / 2, nextPowerOfTwo(estimatedGroups / numPartitions)) * 2;
    }
    if (distinct) {
        partitionDistinctHts[partition] = std::make_unique<PRLHashTable>(bufferManager, inputTypes, capacity, true);
        // Only membership is asked of this set: rows of a few small integers keep just their keys.
        partitionDistinctHts[partition]->allowPackedKeys();
    } else if (groupCols.empty()) {
        capacity = 2;
    }
    partitionAggHts[partition] =
        std::make_unique<AggregatePRLHashTable>(bufferManager, groupTypes, capacity, true, aggregates);
}

void PartitionedAggHT::limitEstimatedGroups(uint64 groups) {
    // Zero stands for no estimate; one group is the least a table holds.
    estimatedGroups = std::max<uint64>(1, estimatedGroups == 0 ? groups : std::min(estimatedGroups, groups));
}

void PartitionedAggHT::hashGroups(DataChunk& chunk, Vector& hashes) const {
    if (groupCols.empty()) {
        PRLHashTable::hashChunk(chunk, hashes);
    } else {
        PRLHashTable::hashChunk(chunk, hashes, groupCols);
    }
}

void PartitionedAggHT::routeRows(const uint64* groupHashes, uint64 n, std::vector<uint64>& starts,
                                 SelectionVector& routed) const {
    starts.assign(numPartitions + 1, 0);
    for (uint64 i = 0; i < n; i++) {
        starts[partitionOf(groupHashes[i])]++;
    }
    // starts[p] first counts partition p's rows, then serves as its write cursor, which ends
    // where partition p + 1 begins: a shift by one entry then gives the starts.
    uint64 total = 0;
    for (uint64 p = 0; p < numPartitions; p++) {
        const uint64 rows = starts[p];
        starts[p] = total;
        total += rows;
    }
    for (uint64 i = 0; i < n; i++) {
        routed.setIndex(starts[partitionOf(groupHashes[i])]++, i);
    }
    for (uint64 p = numPartitions; p > 0; p--) {
        starts[p] = starts[p - 1];
    }
    starts[0] = 0;
}

void PartitionedAggHT::addChunk(DataChunk& chunk) {
    const uint64 n = chunk.count;
    if (n == 0) {
        return;
    }
    if (!isInitialized()) {
        initialize(chunk);
    }
    Vector hashes(hashType(), std::max(n, STANDARD_VECTOR_SIZE));
    hashGroups(chunk, hashes);
    std::vector<uint64> starts;
    SelectionVector routed(n);
    routeRows(reinterpret_cast<const uint64*>(hashes.getData()), n, starts, routed);
    for (uint64 p = 0; p < numPartitions; p++) {
        const uint64 rows = starts[p + 1] - starts[p];
        if (rows == 0) {
            continue;
        }
        SelectionVector partitionRows(routed.data() + starts[p]);
        DataChunk view;
        view.initAndReference(chunk);
        view.slice(partitionRows, rows);
        Vector hashView(hashes);
        hashView.slice(partitionRows, rows);
        addPartitionRows(p, view, hashView);
    }
}

bool PartitionedAggHT::addPartitionRows(uint64 partition, DataChunk& rows, Vector& groupHashes, bool wait) {
    const uint64 n = rows.count;
    if (n == 0) {
        return true;
    }
    // Hashed before the lock: the partition is held only for the table work.
    ScratchVector rowHashes(hashType(), n);
    if (distinct) {
        PRLHashTable::hashChunk(rows, rowHashes.get());
    }
    std::unique_lock<std::mutex> guard(partitionMutexes[partition], std::defer_lock);
    if (!wait && !guard.try_lock()) {
        return false;
    }
    if (wait) {
        guard.lock();
    }
    ensurePartitionAggHt(partition);
    if (!distinct) {
        aggregateRows(partition, groupHashes, rows);
        return true;
    }
    // Each whole input row is aggregated once per table.
    PRLHashTable& seen = *partitionDistinctHts[partition];
    if ((seen.getSize() + n) * 4 > seen.getCapacity() * 3) {
        // Every input row may become a member, and each growth re-hashes all stored rows:
        // growing fourfold halves that work against doubling.
        seen.resize(seen.getCapacity() * 4);
    }
    ScratchVector addresses(addressType(), n);
    sel_t admittedRows[STANDARD_VECTOR_SIZE];
    SelectionVector admitted = n <= STANDARD_VECTOR_SIZE ? SelectionVector(admittedRows) : SelectionVector(n);
    uint64 newCount;
    seen.findOrCreateGroups(rowHashes.get(), rows, addresses.get(), newCount, admitted);
    if (newCount == 0) {
        return true;
    }
    DataChunk view;
    view.initAndReference(rows);
    Vector hashView(groupHashes);
    if (newCount < n) {
        view.slice(admitted, newCount);
        hashView.slice(admitted, newCount);
    }
    aggregateRows(partition, hashView, view);
    return true;
}

void PartitionedAggHT::aggregateRows(uint64 partition, Vector& groupHashes, DataChunk& rows) {
    DataChunk groups;
    groups.initAndReference(rows, groupCols);
    DataChunk payload;
    payload.initAndReference(rows, payloadCols);
    partitionAggHts[partition]->addChunk(groupHashes, groups, payload);
}

void PartitionedAggHT::flushToPartition(uint64 partition, Vector& addresses, Vector& hashes, uint64 count) {
    std::lock_guard<std::mutex> guard(partitionMutexes[partition]);
    ensurePartitionAggHt(partition);
    partitionAggHts[partition]->moveAndMergeStates(count, addresses, hashes);
}

void PartitionedAggHT::combineLocalHt(std::unique_ptr<AggregatePRLHashTable> local) {
    if (!local || local->getSize() == 0) {
        return;
    }
    struct Staging {
        Vector addresses{addressType()};
        Vector hashes{hashType()};
        uint64 count = 0;
    };
    std::vector<Staging> staging(numPartitions);
    Vector addresses(addressType());
    Vector hashes(hashType());
    uint64 position = 0;
    while (uint64 rows = local->scanRawEntries(position, addresses, hashes, STANDARD_VECTOR_SIZE)) {
        const auto* rowData = reinterpret_cast<const data_ptr_t*>(addresses.getData());
        const auto* hashData = reinterpret_cast<const uint64*>(hashes.getData());
        for (uint64 i = 0; i < rows; i++) {
            const uint64 partition = partitionOf(hashData[i]);
            Staging& buffer = staging[partition];
            reinterpret_cast<data_ptr_t*>(buffer.addresses.getData())[buffer.count] = rowData[i];
            reinterpret_cast<uint64*>(buffer.hashes.getData())[buffer.count] = hashData[i];
            if (++buffer.count == STANDARD_VECTOR_SIZE) {
                flushToPartition(partition, buffer.addresses, buffer.hashes, buffer.count);
                buffer.count = 0;
            }
        }
    }
    for (uint64 p = 0; p < numPartitions; p++) {
        if (staging[p].count > 0) {
            flushToPartition(p, staging[p].addresses, staging[p].hashes, staging[p].count);
        }
    }
    if (payloadHasString) {
        // States moved out of local may point into its heap: the first partition table takes it.
        for (uint64 p = 0; p < numPartitions; p++) {
            std::lock_guard<std::mutex> guard(partitionMutexes[p]);
            if (partitionAggHts[p]) {
                partitionAggHts[p]->mergeStringHeap(*local);
                break;
            }
        }
    }
}

void PartitionedAggHT::mergeLocal(std::unique_ptr<AggregatePRLHashTable> local) {
    if (groupCols.empty()) {
        merge(0, std::move(local));
    } else {
        combineLocalHt(std::move(local));
    }
}

void PartitionedAggHT::merge(uint64 partition, std::unique_ptr<AggregatePRLHashTable> local) {
    if (!local || local->getSize() == 0) {
        return;
    }
    if (partition >= numPartitions) {
        ErrorHandler::errorGeneric(PARTITION_SHIFT_ERROR);
    }
    if (!isInitialized()) {
        std::unique_lock<std::shared_mutex> guard(mutex);
        if (!isInitialized()) {
            for (const AggregateFunction* aggregate : aggregates) {
                if (!aggregate->arguments.empty()) {
                    inputTypes.push_back(aggregate->arguments[0]);
                }
            }
            initialized.store(true, std::memory_order_release);
        }
    }
    std::lock_guard<std::mutex> guard(partitionMutexes[partition]);
    if (partitionAggHts[partition]) {
        partitionAggHts[partition]->combine(*local);
    } else {
        partitionAggHts[partition] = std::move(local);
    }
}

void PartitionedAggHT::finalize() {
    std::unique_lock<std::shared_mutex> guard(mutex);
    finalizeLocked();
}

void PartitionedAggHT::ensureFinalized() {
    if (isFinalized()) {
        return;
    }
    std::unique_lock<std::shared_mutex> guard(mutex);
    finalizeLocked();
}

void PartitionedAggHT::finalizeLocked() {
    if (isFinalized()) {
        return;
    }
    uint64 total = 0;
    for (const auto& table : partitionAggHts) {
        total += table ? table->getSize() : 0;
    }
    for (auto& table : partitionAggHts) {
        if (!table) {
            continue;
        }
        if (aggHt) {
            // Partitions hold disjoint groups: rows and blocks move without key comparisons.
            aggHt->combineUnsafe(*table);
            table.reset();
        } else {
            aggHt = std::move(table);
            if (aggHt->getCapacity() < total) {
                aggHt->resize(nextPowerOfTwo(total));
            }
        }
    }
    finalized.store(true, std::memory_order_release);
}

void PartitionedAggHT::fetchAggregates(Vector& hashes, DataChunk& groups, DataChunk& result, SelectionVector& sel) {
    ensureFinalized();
    if (!aggHt) {
        result.count = 0;
        return;
    }
    aggHt->fetchAggregates(hashes, groups, result, sel);
}

void PartitionedAggHT::fetchAggregates(Vector& result, uint64 aggregateIndex) {
    ensureFinalized();
    if (!aggHt) {
        ErrorHandler::errorGeneric(UNGROUPED_FETCH_ERROR);
    }
    aggHt->fetchAggregates(result, aggregateIndex);
}

uint64 PartitionedAggHT::scanWithAggregates(uint64 position, DataChunk& groups, DataChunk& results, uint64 count) {
    // Shared: scans run together, but never while a finalize empties the partitions.
    std::shared_lock<std::shared_mutex> guard(mutex);
    if (isFinalized()) {
        if (aggHt) {
            return aggHt->scanWithAggregates(position, groups, results, count);
        }
        groups.count = 0;
        results.count = 0;
        return 0;
    }
    uint64 produced = 0;
    uint64 first = 0;
    DataChunk scratchGroups;
    DataChunk scratchResults;
    groups.count = 0;
    results.count = 0;
    for (uint64 p = 0; p < numPartitions && produced < count; p++) {
        const auto& table = partitionAggHts[p];
        if (!table || table->getSize() == 0) {
            continue;
        }
        const uint64 size = table->getSize();
        if (position >= first + size) {
            first += size;
            continue;
        }
        const uint64 local = position - first;
        uint64 rows;
        if (produced == 0) {
            rows = table->scanWithAggregates(local, groups, results, count);
        } else {
            if (scratchGroups.columnCount() == 0 && scratchResults.columnCount() == 0) {
                scratchGroups.initialize(groups.getTypes());
                scratchResults.initialize(results.getTypes());
            } else {
                scratchGroups.reset();
                scratchResults.reset();
            }
            rows = table->scanWithAggregates(local, scratchGroups, scratchResults, count - produced);
            groups.append(scratchGroups);
            results.append(scratchResults);
        }
        produced += rows;
        position = first + local + rows;
        first += size;
    }
    groups.count = produced;
    results.count = produced;
    return produced;
}

uint64 PartitionedAggHT::getSize() const {
    std::shared_lock<std::shared_mutex> guard(mutex);
    if (isFinalized()) {
        return aggHt ? aggHt->getSize() : 0;
    }
    uint64 total = 0;
    for (const auto& table : partitionAggHts) {
        total += table ? table->getSize() : 0;
    }
    return total;
}

std::vector<LogicalType> PartitionedAggHT::getPayloadsTypes() const {
    std::vector<LogicalType> result;
    result.reserve(aggregates.size());
    for (const AggregateFunction* aggregate : aggregates) {
        result.push_back(aggregate->returnType);
    }
    return result;
}

bool PartitionedAggHT::checkGroups(const std::vector<uint64>& groups) const {
    std::vector<uint64> mine = groupCols;
    std::vector<uint64> theirs = groups;
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    return mine == theirs;
}

bool PartitionedAggHT::checkPayload(const std::vector<uint64>& payloads,
                                    const std::vector<AggregateFunction*>& functions) const {
    if (payloads.size() != functions.size()) {
        return false;
    }
    for (uint64 i = 0; i < payloads.size(); i++) {
        const auto binding = std::find(payloadCols.begin(), payloadCols.end(), payloads[i]);
        if (binding == payloadCols.end() || aggregates[binding - payloadCols.begin()] != functions[i]) {
            return false;
        }
    }
    return true;
}

} // namespace orvane
