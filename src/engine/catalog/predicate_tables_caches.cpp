#include "engine/catalog/predicate_tables.hpp"

#include "engine/catalog/client_context.hpp"
#include "execution/hash_tables/join_hash_table.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/hash_tables/row_layout_join_hash_table.hpp"
#include "execution/hash_tables/sort_merge_join_index.hpp"

namespace orvane {

// Caches of the join tables, sort-merge indexes and the aggregate table over the rows.

namespace {

constexpr uint64 JOIN_TABLE_CAPACITY = 16384;
constexpr uint64 AGGREGATE_PARTITIONS = 64;

} // namespace

void PredicateTables::dropStaleStructures() {
    if (recursive_) {
        return;
    }
    const uint64 current = rowVersion_.load();
    auto stale = [current](const auto& cached) { return cached.rowVersion != current; };
    rowLayoutJoinTables_.remove_if(stale);
    sortMergeIndexes_.remove_if(stale);
    joinHashTables_.remove_if(stale);
}

void PredicateTables::dropJoinStructures() {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    rowLayoutJoinTables_.clear();
    sortMergeIndexes_.clear();
    joinHashTables_.clear();
}

PredicateTables::Cached<RowLayoutJoinHashTable>* PredicateTables::findJoinRLHashTable(
    const std::vector<uint64>& keys, const std::vector<uint64>& payloads) {
    dropStaleStructures();
    for (auto& cached : rowLayoutJoinTables_) {
        if (cached.structure->checkKeysAndPayloads(keys, payloads)) {
            return &cached;
        }
    }
    return nullptr;
}

std::unique_ptr<RowLayoutJoinHashTable>& PredicateTables::getJoinRLHashTable(const std::vector<uint64>& keys,
                                                                             const std::vector<uint64>& payloads) {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    if (Cached<RowLayoutJoinHashTable>* found = findJoinRLHashTable(keys, payloads)) {
        return found->structure;
    }
    auto table = std::make_unique<RowLayoutJoinHashTable>(bufferManager(), types_, keys, payloads,
                                                          JOIN_TABLE_CAPACITY, true);
    rowLayoutJoinTables_.push_back({std::move(table), rowVersion_.load()});
    return rowLayoutJoinTables_.back().structure;
}

void PredicateTables::createJoinRLHashTable(const std::vector<LogicalType>& columnTypes,
                                            const std::vector<uint64>& keys, const std::vector<uint64>& payloads) {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    if (findJoinRLHashTable(keys, payloads) != nullptr) {
        return;
    }
    auto table = std::make_unique<RowLayoutJoinHashTable>(bufferManager(), columnTypes, keys, payloads,
                                                          JOIN_TABLE_CAPACITY, true);
    rowLayoutJoinTables_.push_back({std::move(table), rowVersion_.load()});
}

bool PredicateTables::existJoinRLHashTable(const std::vector<uint64>& keys, const std::vector<uint64>& payloads) {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    return findJoinRLHashTable(keys, payloads) != nullptr;
}

PredicateTables::CachedJoinHashTable* PredicateTables::findJoinHashTable(const std::vector<uint64>& keys,
                                                                        const std::vector<uint64>& payloads) {
    dropStaleStructures();
    for (auto& cached : joinHashTables_) {
        if (cached.structure->checkKeys(keys, payloads)) {
            return &cached;
        }
    }
    return nullptr;
}

std::shared_ptr<JoinHashTable> PredicateTables::getJoinHashTable(const std::vector<uint64>& keys,
                                                                 const std::vector<uint64>& payloads) {
    // Taken before the cache lock: the row count needs the table lock.
    const uint64 rows = getCount();
    std::lock_guard<std::mutex> guard(cacheMutex_);
    if (CachedJoinHashTable* found = findJoinHashTable(keys, payloads)) {
        return found->structure;
    }
    joinHashTables_.push_back(
        {std::make_shared<JoinHashTable>(predicate_.get(), keys, payloads, rows), rowVersion_.load()});
    return joinHashTables_.back().structure;
}

bool PredicateTables::existJoinHashTable(const std::vector<uint64>& keys, const std::vector<uint64>& payloads) {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    return findJoinHashTable(keys, payloads) != nullptr;
}

std::shared_ptr<JoinHashTable> PredicateTables::rebuildJoinHashTable(const std::vector<uint64>& keys,
                                                                     const std::vector<uint64>& payloads) {
    // Taken before the cache lock: the row count needs the table lock.
    const uint64 rows = getCount();
    std::lock_guard<std::mutex> guard(cacheMutex_);
    joinHashTables_.remove_if([&](const auto& cached) { return cached.structure->checkKeys(keys, payloads); });
    joinHashTables_.push_back(
        {std::make_shared<JoinHashTable>(predicate_.get(), keys, payloads, rows), rowVersion_.load()});
    return joinHashTables_.back().structure;
}

ScanRows PredicateTables::claimRecursiveJoinTable(const std::vector<uint64>& keys,
                                                  const std::vector<uint64>& payloads) {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    Cached<RowLayoutJoinHashTable>* cached = findJoinRLHashTable(keys, payloads);
    if (cached != nullptr && cached->iteration != NO_ITERATION && cached->iteration + 1 == iteration_ &&
        cached->structure->checksTypes(types_)) {
        cached->iteration = iteration_;
        return ScanRows::DELTA;
    }
    auto table = std::make_unique<RowLayoutJoinHashTable>(bufferManager(), types_, keys, payloads,
                                                          JOIN_TABLE_CAPACITY, true);
    if (cached == nullptr) {
        rowLayoutJoinTables_.push_back({std::move(table), rowVersion_.load(), iteration_});
    } else {
        cached->structure = std::move(table);
        cached->iteration = iteration_;
    }
    return ScanRows::FULL;
}

PredicateTables::Cached<SortMergeJoinIndex>* PredicateTables::findSortMergeIndex(uint64 column,
                                                                                 const std::vector<uint64>& payloads) {
    dropStaleStructures();
    for (auto& cached : sortMergeIndexes_) {
        if (cached.structure->getKeyColumn() == column && cached.structure->getPayloads() == payloads) {
            return &cached;
        }
    }
    return nullptr;
}

std::unique_ptr<SortMergeJoinIndex>& PredicateTables::getSortMergeIndex(uint64 column,
                                                                        const std::vector<uint64>& payloads) {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    if (Cached<SortMergeJoinIndex>* found = findSortMergeIndex(column, payloads)) {
        return found->structure;
    }
    auto index = std::make_unique<SortMergeJoinIndex>(bufferManager(), types_, column, payloads);
    sortMergeIndexes_.push_back({std::move(index), rowVersion_.load()});
    return sortMergeIndexes_.back().structure;
}

void PredicateTables::createSortMergeIndex(const std::vector<LogicalType>& columnTypes, uint64 column,
                                           const std::vector<uint64>& payloads) {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    if (findSortMergeIndex(column, payloads) != nullptr) {
        return;
    }
    auto index = std::make_unique<SortMergeJoinIndex>(bufferManager(), columnTypes, column, payloads);
    sortMergeIndexes_.push_back({std::move(index), rowVersion_.load()});
}

bool PredicateTables::existSortMergeIndex(uint64 column, const std::vector<uint64>& payloads) {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    return findSortMergeIndex(column, payloads) != nullptr;
}

std::unique_ptr<PartitionedAggHT>& PredicateTables::createPartitionedAggHashTable(
    const std::vector<uint64>& groups, const std::vector<uint64>& payloads,
    const std::vector<AggregateFunction*>& aggregates, uint64 size) {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    // A table that a build has filled, or started to, was planned by an earlier evaluation: a
    // new build starts afresh, so that old groups never mix with new ones. Inside a recursive
    // stratum the table stays, since rules planned in the same batch may already hold it.
    if (aggregateTable_ != nullptr && (recursive_ || !aggregateTable_->isInitialized())) {
        return aggregateTable_;
    }
    aggregateTable_ = std::make_unique<PartitionedAggHT>(engineContext().bufferManager(), groups, payloads, aggregates, size,
                                                         AGGREGATE_PARTITIONS);
    return aggregateTable_;
}

} // namespace orvane
