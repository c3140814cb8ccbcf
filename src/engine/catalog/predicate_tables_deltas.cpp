#include "engine/catalog/predicate_tables.hpp"

#include <algorithm>
#include <new>
#include <string_view>

#include "core/error_handler.hpp"
#include "core/exception.hpp"
#include "core/vector.hpp"
#include "engine/catalog/engine_messages.hpp"
#include "engine/storage/storage_messages.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "execution/hash_tables/scratch_vector.hpp"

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

namespace {

// Whether an error says that memory for a table ran out: the buffer manager refuses a block
// beyond its limit with a generic error of its own text.
bool isAllocationFailure(const GenericException& error) {
    return std::string_view(error.what()).starts_with(storage_messages::ALLOCATION_FAILED);
}

} // namespace

template <class Store>
void PredicateTables::namingMemoryErrors(Store&& store) {
    try {
        store();
    } catch (const OutOfMemoryException& error) {
        ErrorHandler::outOfMemory(
            engine_messages::outOfMemoryStoring(predicate_->getName(), predicate_->getArity(), error.what()));
    } catch (const std::bad_alloc&) {
        ErrorHandler::outOfMemory(
            engine_messages::outOfMemoryStoring(predicate_->getName(), predicate_->getArity(), "no memory left"));
    } catch (const GenericException& error) {
        if (!isAllocationFailure(error)) {
            throw;
        }
        ErrorHandler::outOfMemory(
            engine_messages::outOfMemoryStoring(predicate_->getName(), predicate_->getArity(), error.what()));
    }
}

void PredicateTables::appendInDistinctHT(DataChunk& chunk) {
    namingMemoryErrors([&] { storeInDistinctHT(chunk); });
}

void PredicateTables::storeInDistinctHT(DataChunk& chunk) {
    if (chunk.count == 0) {
        return;
    }
    PartitionedPRLHashTable* distinct;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        distinct = &distinctTableLocked();
    }
    if (!recursive_ || !deltaActive_) {
        // The size only grows, so a growth seen across this call covers this call's new rows.
        const uint64 before = distinct->getSize();
        distinct->addChunk(chunk);
        if (distinct->getSize() > before) {
            bumpRowVersion();
        }
        return;
    }
    ScratchVector hashScratch(hashType(), chunk.count);
    Vector& hashes = hashScratch.get();
    PRLHashTable::hashChunk(chunk, hashes);
    uint64 added = 0;
    if (!readInFull_) {
        // New rows go into the full table, where the merge finds them by position: staged on
        // this thread, a batch at a time, and all of them before the merge.
        added = distinct->stageChunk(hashes, chunk);
        if (added > 0) {
            deltaCount_.fetch_add(added);
            bumpRowVersion();
        }
        return;
    }
    SelectionVector newRows(chunk.count);
    uint64 newCount = 0;
    distinct->selectAbsent(hashes, chunk, newCount, newRows);
    if (newCount == 0) {
        return;
    }
    DataChunk fresh;
    fresh.initAndReference(chunk);
    fresh.slice(newRows, newCount);
    Vector freshHashes(hashes);
    freshHashes.slice(newRows, newCount);
    // Several threads may bring the same row: the next delta counts it once.
    nextDeltaTable_->addChunkInternal(freshHashes, fresh, added, nullptr);
    deltaCount_.fetch_add(added);
}

DataChunk PredicateTables::scanDelta(uint64 offset, uint64 count) {
    // Scans read whole chunks from chunk boundaries; other requests take the general path.
    if (!smallDelta_.empty() && offset % STANDARD_VECTOR_SIZE == 0) {
        const uint64 index = offset / STANDARD_VECTOR_SIZE;
        if (index >= smallDelta_.size()) {
            DataChunk none;
            none.initialize(distinctTable_->getTypes());
            return none;
        }
        DataChunk& stored = smallDelta_[index];
        if (count >= stored.count) {
            DataChunk chunk;
            chunk.initAndReference(stored);
            return chunk;
        }
    }
    return scanDeltaRanges(offset, count);
}

void PredicateTables::copySmallDelta() {
    smallDelta_.clear();
    if (!deltaActive_ || deltaSize_ == 0 || deltaSize_ > SMALL_DELTA_ROWS) {
        return;
    }
    for (uint64 offset = 0; offset < deltaSize_; offset += STANDARD_VECTOR_SIZE) {
        DataChunk chunk = scanDeltaRanges(offset, STANDARD_VECTOR_SIZE);
        if (chunk.count < std::min(STANDARD_VECTOR_SIZE, deltaSize_ - offset)) {
            // Positions that do not add up leave every read to the ranges.
            smallDelta_.clear();
            return;
        }
        smallDelta_.push_back(std::move(chunk));
    }
}

DataChunk PredicateTables::scanDeltaRanges(uint64 offset, uint64 count) {
    PartitionedPRLHashTable& distinct = *distinctTable_;
    DataChunk chunk;
    chunk.initialize(distinct.getTypes());
    // A small delta spreads over many partitions: their rows share one chunk, so that each
    // pipeline stage runs once for them rather than once per partition. The other partitions'
    // rows pass through one scratch chunk: appending copies them out (long strings included),
    // so each scan may overwrite its buffers and nothing needs allocating per partition.
    DataChunk scratch;
    for (uint64 p = 0; p < deltaBegin_.size() && count > 0; p++) {
        const uint64 rows = deltaEnd_[p] - deltaBegin_[p];
        if (offset >= rows) {
            offset -= rows;
            continue;
        }
        const uint64 wanted = std::min(count, rows - offset);
        uint64 read;
        if (chunk.count == 0) {
            read = distinct.scanPartition(p, deltaBegin_[p] + offset, chunk, wanted);
        } else {
            if (scratch.columnCount() == 0) {
                scratch.initialize(distinct.getTypes());
            }
            read = distinct.scanPartition(p, deltaBegin_[p] + offset, scratch, wanted);
            chunk.append(scratch);
        }
        if (read < wanted) {
            break;
        }
        count -= read;
        offset = 0;
    }
    return chunk;
}

DataChunk PredicateTables::getChunkFromDistinct(uint64 offset, uint64 count) {
    if (recursive_ && deltaActive_) {
        return scanDelta(offset, count);
    }
    PartitionedPRLHashTable* table;
    {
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
    if (deltaActive_) {
        return;
    }
    initializeChunks();
    std::lock_guard<std::mutex> guard(mutex_);
    // The first delta is every row.
    deltaEnd_ = distinctTableLocked().getPartitionsSize();
    deltaBegin_.assign(deltaEnd_.size(), 0);
    deltaSize_ = distinctTable_->getSize();
    deltaActive_ = true;
    copySmallDelta();
}

void PredicateTables::markReadInFull() {
    std::lock_guard<std::mutex> guard(mutex_);
    readInFull_ = true;
    if (nextDeltaTable_ == nullptr) {
        nextDeltaTable_ = newRowSet(types_);
    }
}

void PredicateTables::mergeDelta() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!deltaActive_) {
        return;
    }
    PartitionedPRLHashTable& distinct = *distinctTable_;
    uint64 staged = 0;
    namingMemoryErrors([&] { staged = distinct.flushStaged(); });
    if (staged > 0) {
        deltaCount_.fetch_add(staged);
        bumpRowVersion();
    }
    iteration_++;
    if (readInFull_ && nextDeltaTable_ != nullptr && nextDeltaTable_->getSize() > 0) {
        distinct.combine(*nextDeltaTable_);
        bumpRowVersion();
    }
    readInFull_ = false;
    nextDeltaTable_.reset();
    deltaBegin_ = std::move(deltaEnd_);
    deltaEnd_ = distinct.getPartitionsSize();
    deltaSize_ = 0;
    for (uint64 p = 0; p < deltaEnd_.size(); p++) {
        deltaSize_ += deltaEnd_[p] - deltaBegin_[p];
    }
    copySmallDelta();
}

void PredicateTables::releaseDeltas() {
    // Rows still staged belong to an iteration that did not finish: they go with it.
    if (distinctTable_ != nullptr) {
        distinctTable_->discardStaged();
    }
    deltaCount_.store(0);
    readInFull_ = false;
    nextDeltaTable_.reset();
    deltaActive_ = false;
    deltaBegin_.clear();
    deltaEnd_.clear();
    deltaSize_ = 0;
    smallDelta_.clear();
}

} // namespace orvane
