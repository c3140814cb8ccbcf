#include "engine/catalog/predicate_tables.hpp"

#include "core/common_type.hpp"
#include "core/error_handler.hpp"
#include "core/logger.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/engine_messages.hpp"
#include "engine/catalog/fact_columns.hpp"
#include "engine/catalog/range_fact_expansion.hpp"
#include "execution/hash_tables/join_hash_table.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/hash_tables/row_layout_join_hash_table.hpp"
#include "execution/hash_tables/sort_merge_join_index.hpp"
#include "parser/parser_messages.hpp"

namespace orvane {

PredicateTables::PredicateTables(ClientContext* context, const char* name, uint32 arity)
    : predicate_(std::make_unique<Predicate>(name, arity)), types_(arity, LogicalType(LogicalTypeId::UNKNOWN)),
      context_(context) {}

PredicateTables::~PredicateTables() = default;

ClientContext& PredicateTables::engineContext() const {
    if (context_ == nullptr) {
        ErrorHandler::errorGeneric(engine_messages::noEngineContext(predicate_->getName()));
    }
    return *context_;
}

BufferManager& PredicateTables::bufferManager() const { return engineContext().bufferManager(); }

void PredicateTables::addFact(Atom& fact) {
    if (fact.containsArith()) {
        ErrorHandler::errorNotImplemented(engine_messages::ARITH_IN_FACT);
    }
    const std::vector<Term>& terms = fact.getTerms();
    if (terms.size() != types_.size()) {
        ErrorHandler::errorGeneric(
            engine_messages::columnCountMismatch(terms.size(), predicate_->getName(), predicate_->getArity()));
    }
    // Everything is checked before anything changes, so a refused fact leaves the table as it was.
    std::vector<LogicalType> widened = types_;
    for (uint64 i = 0; i < terms.size(); i++) {
        widened[i] = widenFactColumn(types_[i], terms[i], *predicate_, i);
    }
    const bool range = fact.containsRange();
    const uint64 rows = range ? rangeFactRows(fact) : 1;
    if (rows > MAX_RANGE_FACT_ROWS) {
        ErrorHandler::errorParsing(parser_messages::rangeFactTooLarge(predicate_->getName()));
    }
    if (widened != types_) {
        // Rows loaded by an earlier program keep the column types in step with the new ones.
        if (chunks_.getCount() > 0 || holdsBufferBlocks()) {
            castEntirePredicateTable(widened);
        } else {
            types_ = std::move(widened);
        }
    }
    (range ? pendingRangeFacts_ : pendingFacts_).push_back(std::move(fact));
    pendingRows_ += rows;
    hasPending_.store(true);
    bumpRowVersion();
}

void PredicateTables::initializeChunks() {
    if (!hasPending_.load()) {
        return;
    }
    std::lock_guard<std::mutex> guard(mutex_);
    if (!hasPending_.load()) {
        return;
    }
    for (uint64 i = 0; i < types_.size(); i++) {
        if (types_[i].getPhysicalType() == PhysicalType::UNKNOWN) {
            ErrorHandler::errorParsing(engine_messages::unknownColumnType(i, predicate_->getName()));
        }
    }
    // Loaded apart first, so that only the new rows go to the distinct table.
    ChunkCollection loaded;
    loadFacts(loaded);
    loadRanges(loaded);
    if (predicate_->isDistinct()) {
        // A distinct table created now takes every stored row, the loaded ones after this.
        PartitionedPRLHashTable& distinct = distinctTableLocked();
        for (uint64 i = 0; i < loaded.chunkCount(); i++) {
            // During a recursive stratum these rows reach the delta at the next merge.
            distinct.addChunk(loaded.getChunk(i));
        }
    }
    if (chunks_.getCount() == 0) {
        chunks_.merge(loaded);
    } else {
        chunks_.append(loaded);
    }
    pendingFacts_.clear();
    pendingRangeFacts_.clear();
    pendingRows_ = 0;
    hasPending_.store(false);
}

void PredicateTables::loadFacts(ChunkCollection& loaded) {
    if (pendingFacts_.empty()) {
        return;
    }
    auto chunk = std::make_unique<DataChunk>();
    chunk->initialize(types_);
    for (const Atom& fact : pendingFacts_) {
        const std::vector<Term>& terms = fact.getTerms();
        for (uint64 column = 0; column < terms.size(); column++) {
            chunk->setValue(column, chunk->count, factCellValue(terms[column], types_[column], *predicate_, column));
        }
        chunk->count++;
        if (chunk->count == chunk->capacity) {
            loaded.append(std::move(chunk));
            chunk = std::make_unique<DataChunk>();
            chunk->initialize(types_);
        }
    }
    loaded.append(std::move(chunk));
}

void PredicateTables::loadRanges(ChunkCollection& loaded) {
    for (Atom& fact : pendingRangeFacts_) {
        for (auto& chunk : getChunksFromRange(fact, types_)) {
            loaded.append(*chunk);
        }
    }
}

void PredicateTables::setTypes(const std::vector<LogicalType>& types) {
    if (types == types_) {
        return;
    }
    if (chunks_.getCount() > 0 || holdsBufferBlocks()) {
        castEntirePredicateTable(types);
        return;
    }
    types_ = types;
    bumpRowVersion();
}

bool PredicateTables::updateTypes(const std::vector<LogicalType>& headTypes) {
    if (headTypes == types_) {
        return false;
    }
    if (headTypes.size() != types_.size()) {
        ErrorHandler::errorGeneric(
            engine_messages::columnCountMismatch(headTypes.size(), predicate_->getName(), predicate_->getArity()));
    }
    std::vector<LogicalType> merged(types_.size());
    bool changed = false;
    for (uint64 i = 0; i < types_.size(); i++) {
        merged[i] = getCommonType(headTypes[i], types_[i], Operator::NONE);
        if (merged[i].id() == LogicalTypeId::UNKNOWN && headTypes[i].id() != LogicalTypeId::UNKNOWN) {
            ErrorHandler::errorGeneric(engine_messages::columnTypesConflict(
                i, predicate_->getName(), logicalTypeToString(types_[i].id()), logicalTypeToString(headTypes[i].id())));
        }
        changed = changed || merged[i] != types_[i];
    }
    if (changed) {
        castEntirePredicateTable(merged);
    }
    return changed;
}

void PredicateTables::castEntirePredicateTable(const std::vector<LogicalType>& targetTypes) {
    log_message("WARNING", engine_messages::CASTING_WARNING, predicate_->getName());
    chunks_.setTypes(targetTypes);
    for (uint64 i = 0; i < chunks_.chunkCount(); i++) {
        chunks_.getChunk(i).cast(targetTypes);
    }
    for (auto* table : {&distinctTable_, &nextDeltaTable_}) {
        if (*table != nullptr) {
            PartitionedPRLHashTable::cast(bufferManager(), *table, targetTypes);
        }
    }
    if (deltaActive_ && distinctTable_->getPartitionsSize() != deltaEnd_) {
        // Rows that became equal were stored once, moving the others: the delta's positions no
        // longer hold, and every row is taken as new instead.
        deltaEnd_ = distinctTable_->getPartitionsSize();
        deltaBegin_.assign(deltaEnd_.size(), 0);
        deltaSize_ = distinctTable_->getSize();
    }
    types_ = targetTypes;
    // The copy of a small delta holds the old types.
    copySmallDelta();
    bumpRowVersion();
}

uint64 PredicateTables::getCount() const {
    std::lock_guard<std::mutex> guard(mutex_);
    uint64 stored;
    if (!predicate_->isDistinct()) {
        stored = chunks_.getCount();
    } else if (recursive_ && deltaActive_) {
        stored = deltaSize_;
    } else if (distinctTable_ != nullptr) {
        stored = distinctTable_->getSize();
    } else {
        // The rows its distinct table will be created with.
        stored = chunks_.getCount();
    }
    return stored + pendingRows_;
}

void PredicateTables::appendInChunkCollection(DataChunk& chunk) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (chunk.columnCount() != types_.size()) {
        ErrorHandler::errorGeneric(
            engine_messages::columnCountMismatch(chunk.columnCount(), predicate_->getName(), predicate_->getArity()));
    }
    for (uint64 i = 0; i < types_.size(); i++) {
        if (types_[i].id() == LogicalTypeId::UNKNOWN) {
            types_[i] = chunk.columns[i].getType();
        }
    }
    if (chunk.count == 0) {
        return;
    }
    // Rows of other types are converted, so that the stored chunks always have the column types.
    DataChunk converted;
    DataChunk* rows = &chunk;
    if (chunk.getTypes() != types_) {
        converted.initAndReference(chunk);
        converted.cast(types_);
        rows = &converted;
    }
    if (rows->count >= STANDARD_VECTOR_SIZE) {
        // Kept whole, by reference; merging keeps a partly filled last chunk at the end.
        ChunkCollection whole;
        whole.append(rows->clone());
        chunks_.merge(whole);
    } else {
        chunks_.append(*rows);
    }
    bumpRowVersion();
}

bool PredicateTables::holdsBufferBlocks() const {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    return distinctTable_ != nullptr || nextDeltaTable_ != nullptr ||
           !rowLayoutJoinTables_.empty() || !sortMergeIndexes_.empty() || aggregateTable_ != nullptr;
}

} // namespace orvane
