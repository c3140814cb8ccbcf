#include "engine/catalog/predicate_tables.hpp"

#include <algorithm>

#include "core/vector.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/hash_tables/row_table_types.hpp"

namespace orvane {

// Set semantics and the deltas of semi-naive evaluation.

std::unique_ptr<PartitionedPRLHashTable> PredicateTables::newRowSet(const std::vector<LogicalType>& types) const {
    return std::make_unique<PartitionedPRLHashTable>(bufferManager(), types, 16);
}

PartitionedPRLHashTable& PredicateTables::distinctTableLocked() {
    if (distinctTable_ == nullptr) {
        // Rows stored before the predicate became distinct belong to its set as well.
        auto distinct = newRowSet(types_);
        for (uint64 i = 0; i < chunks_.chunkCount(); i++) {
            distinct->addChunk(chunks_.getChunk(i));
        }
        distinctTable_ = std::move(distinct);
    }
    return *distinctTable_;
}

std::unique_ptr<PartitionedPRLHashTable>& PredicateTables::getPartitionedPRLHashTable() {
    std::lock_guard<std::mutex> guard(mutex_);
    distinctTableLocked();
    return distinctTable_;
}

void PredicateTables::appendInDistinctHT(DataChunk& chunk) {
    if (chunk.count == 0) {
        return;
    }
    PartitionedPRLHashTable* distinct;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        distinct = &distinctTableLocked();
    }
    if (!recursive_ || nextDeltaTable_ == nullptr) {
        // The size only grows, so a growth seen across this call covers this call's new rows.
        const uint64 before = distinct->getSize();
        distinct->addChunk(chunk);
        if (distinct->getSize() > before) {
            bumpRowVersion();
        }
        return;
    }
    Vector hashes(hashType(), std::max(chunk.count, STANDARD_VECTOR_SIZE));
    PRLHashTable::hashChunk(chunk, hashes);
    SelectionVector newRows(chunk.count);
    uint64 newCount = 0;
    if (readInFull_) {
        distinct->selectAbsent(hashes, chunk, newCount, newRows);
    } else {
        distinct->addChunkInternal(hashes, chunk, newCount, &newRows);
    }
    if (newCount == 0) {
        return;
    }
    DataChunk fresh;
    fresh.initAndReference(chunk);
    fresh.slice(newRows, newCount);
    Vector freshHashes(hashes);
    freshHashes.slice(newRows, newCount);
    // Rows new to the full table are new here too, except when they wait for mergeDelta: then
    // several threads may bring the same row, and the next delta counts it once.
    uint64 added = 0;
    nextDeltaTable_->addChunkInternal(freshHashes, fresh, added, nullptr);
    deltaCount_.fetch_add(added);
    if (!readInFull_) {
        bumpRowVersion();
    }
}

DataChunk PredicateTables::getChunkFromDistinct(uint64 offset, uint64 count) {
    PartitionedPRLHashTable* table = deltaTable_.get();
    if (!recursive_ || table == nullptr) {
        std::lock_guard<std::mutex> guard(mutex_);
        table = &distinctTableLocked();
    }
    DataChunk chunk;
    chunk.initialize(table->getTypes());
    table->scan(offset, chunk, count);
    return chunk;
}

void PredicateTables::setRecursive(bool recursive) {
    if (recursive && !recursive_) {
        dropJoinStructures();
    }
    recursive_ = recursive;
}

void PredicateTables::initializeDelta() {
    deltaCount_.store(0);
    if (nextDeltaTable_ != nullptr) {
        return;
    }
    auto delta = newRowSet(types_);
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (distinctTable_ != nullptr || chunks_.getCount() > 0) {
            PartitionedPRLHashTable& distinct = distinctTableLocked();
            DataChunk chunk;
            chunk.initialize(distinct.getTypes());
            for (uint64 offset = 0; offset < distinct.getSize(); offset += chunk.count) {
                chunk.reset();
                distinct.scan(offset, chunk, STANDARD_VECTOR_SIZE);
                if (chunk.count == 0) {
                    break;
                }
                delta->addChunk(chunk);
            }
        }
    }
    deltaTable_ = std::move(delta);
    nextDeltaTable_ = newRowSet(types_);
    deltaCount_.store(0);
}

void PredicateTables::mergeDelta() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (distinctTable_ == nullptr && nextDeltaTable_ == nullptr) {
        return;
    }
    PartitionedPRLHashTable& distinct = distinctTableLocked();
    if (nextDeltaTable_ != nullptr) {
        if (readInFull_ && nextDeltaTable_->getSize() > 0) {
            distinct.combine(*nextDeltaTable_);
            bumpRowVersion();
        }
        readInFull_ = false;
        deltaTable_ = std::move(nextDeltaTable_);
        nextDeltaTable_ = newRowSet(deltaTable_->getTypes());
    }
}

void PredicateTables::releaseDeltas() {
    deltaCount_.store(0);
    readInFull_ = false;
    nextDeltaTable_.reset();
    deltaTable_.reset();
}

} // namespace orvane
