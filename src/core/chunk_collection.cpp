#include "core/chunk_collection.hpp"

#include <algorithm>

#include "core/error_handler.hpp"
#include "core/vector_operations.hpp"

namespace orvane {

void ChunkCollection::checkTypes(const std::vector<LogicalType>& incoming) const {
    if (incoming.size() != types_.size()) {
        ErrorHandler::errorNotImplemented("Column count mismatch: cannot append rows of " +
                                          std::to_string(incoming.size()) + " columns to a collection of " +
                                          std::to_string(types_.size()) + " columns.");
    }
    for (uint64 i = 0; i < types_.size(); i++) {
        if (incoming[i] != types_[i]) {
            ErrorHandler::errorNotImplemented("Type mismatch: cannot append a value of type " + incoming[i].toString() +
                                              " to column " + std::to_string(i) + " of type " +
                                              types_[i].toString() + ".");
        }
    }
}

void ChunkCollection::addChunk(std::unique_ptr<DataChunk> chunk, bool fillable) {
    chunkStarts_.push_back(count_);
    count_ += chunk->count;
    chunks_.push_back(std::move(chunk));
    lastChunkFillable_ = fillable;
}

void ChunkCollection::rebuildChunkStarts(uint64 from) {
    chunkStarts_.resize(chunks_.size());
    uint64 start = from == 0 ? 0 : chunkStarts_[from - 1] + chunks_[from - 1]->count;
    for (uint64 i = from; i < chunks_.size(); i++) {
        chunkStarts_[i] = start;
        start += chunks_[i]->count;
    }
}

void ChunkCollection::appendRows(DataChunk& chunk, uint64 n) {
    uint64 offset = 0;
    if (lastChunkFillable_ && !chunks_.empty() && chunks_.back()->count < STANDARD_VECTOR_SIZE) {
        DataChunk& last = *chunks_.back();
        uint64 take = std::min(STANDARD_VECTOR_SIZE - last.count, n);
        for (uint64 c = 0; c < last.columns.size(); c++) {
            VectorOperations::copy(chunk.columns[c], last.columns[c], take, 0, last.count);
        }
        last.count += take;
        count_ += take;
        offset = take;
    }
    // The rest goes into new chunks of at most STANDARD_VECTOR_SIZE rows each.
    while (offset < n) {
        uint64 end = std::min(offset + STANDARD_VECTOR_SIZE, n);
        auto fresh = std::make_unique<DataChunk>();
        fresh->initialize(types_);
        for (uint64 c = 0; c < fresh->columns.size(); c++) {
            VectorOperations::copy(chunk.columns[c], fresh->columns[c], end, offset, 0);
        }
        fresh->count = end - offset;
        addChunk(std::move(fresh), true);
        offset = end;
    }
}

void ChunkCollection::append(DataChunk& chunk) {
    uint64 n = chunk.count;
    if (n == 0) {
        return;
    }
    if (chunks_.empty()) {
        types_ = chunk.getTypes();
    } else {
        checkTypes(chunk.getTypes());
    }
    appendRows(chunk, n);
}

void ChunkCollection::append(std::unique_ptr<DataChunk> chunk) {
    // An empty chunk adds no rows; kept, it could become a last chunk without storage.
    if (chunk == nullptr || chunk->count == 0) {
        return;
    }
    if (chunks_.empty()) {
        types_ = chunk->getTypes();
    } else {
        checkTypes(chunk->getTypes());
    }
    addChunk(std::move(chunk), false);
}

void ChunkCollection::append(ChunkCollection& other) {
    // Counted first: appending a collection to itself must not read its own new chunks.
    uint64 chunkCount = other.chunks_.size();
    for (uint64 i = 0; i < chunkCount; i++) {
        DataChunk& chunk = *other.chunks_[i];
        append(chunk);
    }
}

void ChunkCollection::merge(ChunkCollection& other) {
    if (&other == this || other.count_ == 0) {
        return;
    }
    if (count_ == 0) {
        count_ = other.count_;
        types_ = std::move(other.types_);
        chunks_ = std::move(other.chunks_);
        chunkStarts_ = std::move(other.chunkStarts_);
        lastChunkFillable_ = other.lastChunkFillable_;
    } else {
        checkTypes(other.types_);
        std::unique_ptr<DataChunk> partial;
        if (chunks_.back()->count < STANDARD_VECTOR_SIZE) {
            partial = std::move(chunks_.back());
            chunks_.pop_back();
            chunkStarts_.pop_back();
            count_ -= partial->count;
        }
        bool otherLastFillable = other.lastChunkFillable_;
        for (auto& chunk : other.chunks_) {
            addChunk(std::move(chunk), false);
        }
        lastChunkFillable_ = otherLastFillable;
        // The partial chunk's rows top up the new last chunk instead of staying in the middle.
        if (partial != nullptr) {
            appendRows(*partial, partial->count);
        }
    }
    other.count_ = 0;
    other.chunks_.clear();
    other.chunkStarts_.clear();
    other.types_.clear();
    other.lastChunkFillable_ = false;
}

void ChunkCollection::fuse(ChunkCollection& other) {
    std::vector<LogicalType> otherTypes = other.types_;
    uint64 otherChunkCount = other.chunks_.size();
    if (count_ == 0) {
        // The new chunks hold only other's columns, so only other's types describe them.
        types_ = otherTypes;
        for (uint64 i = 0; i < otherChunkCount; i++) {
            auto chunk = std::make_unique<DataChunk>();
            chunk->initAndReference(*other.chunks_[i]);
            addChunk(std::move(chunk), false);
        }
        return;
    }
    bool sameLayout = otherChunkCount == chunks_.size();
    for (uint64 i = 0; sameLayout && i < otherChunkCount; i++) {
        sameLayout = other.chunks_[i]->count == chunks_[i]->count;
    }
    if (!sameLayout) {
        ErrorHandler::errorGeneric("Cannot fuse collections whose chunks hold different numbers of rows");
    }
    for (uint64 i = 0; i < otherChunkCount; i++) {
        DataChunk& source = *other.chunks_[i];
        DataChunk& target = *chunks_[i];
        uint64 columnCount = source.columns.size();
        // Reserved first: the source may be the target itself.
        target.columns.reserve(target.columns.size() + columnCount);
        for (uint64 c = 0; c < columnCount; c++) {
            target.columns.emplace_back(source.columns[c]);
        }
    }
    types_.insert(types_.end(), otherTypes.begin(), otherTypes.end());
    // The fused columns share other's buffers: writing rows into them would change other.
    lastChunkFillable_ = false;
}

void ChunkCollection::swapChunks(uint64 first, uint64 second) {
    if (first >= chunks_.size() || second >= chunks_.size()) {
        ErrorHandler::errorGeneric("Cannot swap chunks " + std::to_string(first) + " and " + std::to_string(second) +
                                   " of a collection of " + std::to_string(chunks_.size()) + " chunks");
    }
    std::swap(chunks_[first], chunks_[second]);
    // Outputs swap their last two chunks after almost every append: only the starts from the
    // first swapped chunk on change.
    rebuildChunkStarts(std::min(first, second));
    uint64 last = chunks_.size() - 1;
    if (first != second && (first == last || second == last)) {
        lastChunkFillable_ = false;
    }
}

ChunkCollection::CellLocation ChunkCollection::locate(uint64 column, uint64 row) const {
    if (row >= count_) {
        ErrorHandler::errorGeneric("Row " + std::to_string(row) + " is outside the collection of " +
                                   std::to_string(count_) + " rows");
    }
    // Densely filled collections find the chunk by division; others search the chunk starts.
    uint64 chunk = row / STANDARD_VECTOR_SIZE;
    bool dense = chunk < chunks_.size() && chunkStarts_[chunk] <= row && row - chunkStarts_[chunk] < chunks_[chunk]->count;
    if (!dense) {
        auto after = std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), row);
        chunk = static_cast<uint64>(after - chunkStarts_.begin()) - 1;
    }
    if (column >= chunks_[chunk]->columns.size()) {
        ErrorHandler::errorGeneric("Column " + std::to_string(column) + " is outside the collection of " +
                                   std::to_string(chunks_[chunk]->columns.size()) + " columns");
    }
    return {chunk, row - chunkStarts_[chunk]};
}

Value ChunkCollection::getValue(uint64 column, uint64 row) const {
    CellLocation cell = locate(column, row);
    return chunks_[cell.chunk]->getValue(column, cell.row);
}

void ChunkCollection::setValue(uint64 column, uint64 row, const Value& value) {
    CellLocation cell = locate(column, row);
    chunks_[cell.chunk]->setValue(column, cell.row, value);
}

void ChunkCollection::copyCell(uint64 column, uint64 row, Vector& target, uint64 targetOffset) const {
    CellLocation cell = locate(column, row);
    VectorOperations::copy(chunks_[cell.chunk]->columns[column], target, cell.row + 1, cell.row, targetOffset);
}

bool ChunkCollection::equals(const ChunkCollection& other) const {
    if (count_ != other.count_ || types_ != other.types_) {
        return false;
    }
    for (uint64 row = 0; row < count_; row++) {
        for (uint64 column = 0; column < types_.size(); column++) {
            if (getValue(column, row) != other.getValue(column, row)) {
                return false;
            }
        }
    }
    return true;
}

std::string ChunkCollection::toString() const {
    if (chunks_.empty()) {
        return "ChunkCollection [ 0 ]";
    }
    std::string text = "ChunkCollection [ " + std::to_string(count_) + " ]: \n";
    for (const auto& chunk : chunks_) {
        text += chunk->toString() + "\n";
    }
    return text;
}

} // namespace orvane
