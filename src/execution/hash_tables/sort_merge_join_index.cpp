#include "execution/hash_tables/sort_merge_join_index.hpp"

#include <algorithm>
#include <numeric>

#include "core/error_handler.hpp"
#include "core/sort_key.hpp"
#include "core/vector_operations.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/sort_key_order.hpp"

namespace orvane {

namespace {

LogicalType keyType() { return LogicalType(LogicalTypeId::STRING); }

} // namespace

SortMergeJoinIndex::Piece::Piece(const std::vector<LogicalType>& types)
    : sortKeys(keyType(), STANDARD_VECTOR_SIZE) {
    chunk.initializeEmpty(types);
    order.reserve(STANDARD_VECTOR_SIZE);
}

SortMergeJoinIndex::SortMergeJoinIndex(BufferManager& bufferManager, const std::vector<LogicalType>& types,
                                       uint64 keyColumn, const std::vector<uint64>& payloads)
    : bufferManager(bufferManager), types(types), keyColumn(keyColumn), payloads(payloads), open(types) {
    if (keyColumn >= types.size()) {
        ErrorHandler::errorGeneric(SORT_MERGE_KEY_COLUMN_ERROR);
    }
}

void SortMergeJoinIndex::resetOpen() { open = Piece(types); }

void SortMergeJoinIndex::addChunk(DataChunk& chunk) {
    const uint64 n = chunk.count;
    if (n == 0) {
        return;
    }
    if (n > STANDARD_VECTOR_SIZE) {
        ErrorHandler::errorGeneric(CHUNK_TOO_LARGE_ERROR);
    }
    if (chunk.columnCount() != types.size()) {
        ErrorHandler::errorGeneric(CHUNK_LAYOUT_ERROR);
    }
    const uint64 held = open.chunk.count;
    if (n == STANDARD_VECTOR_SIZE && held == 0) {
        open.chunk.destroy();
        open.chunk.initAndReference(chunk);
        open.chunk.normalify();
        sealOpen();
        return;
    }
    if (held == 0) {
        open.chunk.destroy();
        open.chunk.initialize(types);
    }
    const uint64 taken = std::min(STANDARD_VECTOR_SIZE - held, n);
    open.chunk.append(chunk, SelectionVector(), taken);
    if (open.chunk.count == STANDARD_VECTOR_SIZE) {
        sealOpen();
    }
    if (taken < n) {
        open.chunk.destroy();
        open.chunk.initialize(types);
        for (uint64 c = 0; c < types.size(); c++) {
            VectorOperations::copy(chunk.columns[c], open.chunk.columns[c], n, taken, 0);
        }
        open.chunk.count = n - taken;
    }
}

void SortMergeJoinIndex::sealOpen() {
    const uint64 rows = open.chunk.count;
    if (rows == 0) {
        return;
    }
    Vector& column = open.chunk.columns[keyColumn];
    CreateSortKey::createSortKey(column, rows, OrderModifiers{OrderModifiers::ASCENDING}, open.sortKeys);
    const auto* keys = reinterpret_cast<const OrvaString*>(open.sortKeys.getData());
    open.order.resize(rows);
    std::iota(open.order.begin(), open.order.end(), 0);
    // Rows with a NULL join value go last and never enter a range.
    const auto firstNull = std::partition(open.order.begin(), open.order.end(),
                                          [&](uint32 row) { return column.rowIsValid(row); });
    std::sort(open.order.begin(), firstNull,
              [&](uint32 left, uint32 right) { return sortKeyLess(keys[left], keys[right]); });
    open.validCount = uint64(firstNull - open.order.begin());
    if (open.validCount > 0) {
        open.minKey = keys[open.order.front()];
        open.maxKey = keys[open.order[open.validCount - 1]];
    }
    pieces.push_back(std::move(open));
    resetOpen();
}

void SortMergeJoinIndex::finalize() { sealOpen(); }

void SortMergeJoinIndex::mergeFrom(SortMergeJoinIndex& other) {
    if (other.pieces.empty()) {
        return;
    }
    for (uint64 i = 0; i + 1 < other.pieces.size(); i++) {
        pieces.push_back(std::move(other.pieces[i]));
    }
    Piece& last = other.pieces.back();
    if (last.chunk.count == STANDARD_VECTOR_SIZE) {
        pieces.push_back(std::move(last));
    } else {
        // A partial run joins this index's open run and is sorted again when that seals.
        addChunk(last.chunk);
    }
    other.pieces.clear();
}

void SortMergeJoinIndex::rangeFor(const Piece& piece, const OrvaString& key, Binop binop, uint64& low,
                                  uint64& high) {
    if (binop != Binop::LESS && binop != Binop::GREATER && binop != Binop::LESS_OR_EQUAL &&
        binop != Binop::GREATER_OR_EQUAL) {
        ErrorHandler::errorGeneric(SORT_MERGE_BINOP_ERROR);
    }
    low = 0;
    high = 0;
    const uint64 valid = piece.validCount;
    if (valid == 0 || sortKeyIsNull(key)) {
        return;
    }
    // > and >= take stored values below the probe: a prefix of the order; < and <= a suffix.
    const bool prefix = binop == Binop::GREATER || binop == Binop::GREATER_OR_EQUAL;
    uint64 split;
    if (sortKeyLess(piece.maxKey, key)) {
        split = valid;
    } else if (sortKeyLess(key, piece.minKey)) {
        split = 0;
    } else {
        const auto* keys = reinterpret_cast<const OrvaString*>(piece.sortKeys.getData());
        const auto begin = piece.order.begin();
        const auto end = begin + valid;
        // > and <= split before the first stored key not less than the probe; < and >= after
        // the last stored key not greater than it.
        const bool strictBelow = binop == Binop::GREATER || binop == Binop::LESS_OR_EQUAL;
        const auto position =
            strictBelow ? std::lower_bound(begin, end, key,
                                           [&](uint32 row, const OrvaString& probe) {
                                               return sortKeyLess(keys[row], probe);
                                           })
                        : std::upper_bound(begin, end, key, [&](const OrvaString& probe, uint32 row) {
                              return sortKeyLess(probe, keys[row]);
                          });
        split = uint64(position - begin);
    }
    if (prefix) {
        high = split;
    } else {
        low = split;
        high = valid;
    }
}

} // namespace orvane
