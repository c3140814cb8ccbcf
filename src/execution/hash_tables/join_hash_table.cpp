#include "execution/hash_tables/join_hash_table.hpp"

#include <algorithm>
#include <atomic>
#include <set>
#include <type_traits>

#include "core/error_handler.hpp"
#include "core/string_heap.hpp"
#include "core/vector_data.hpp"
#include "core/vector_data_mngr.hpp"
#include "core/vector_storage_switch.hpp"
#include "parser/predicate.hpp"

namespace orvane {

namespace {

// Copies rows sel[0 .. count - 1] of a sink column into rows target, target + 1, ... of a
// column of `data`. Each value goes to a slot no other task writes; a NULL flag shares its
// validity word with rows of neighbouring buckets that other tasks build at the same time,
// so it is cleared atomically (every flag starts set).
template <class T>
void copyRows(Vector& source, uint64 sourceCount, const SelectionVector& sel, uint64 count, Vector& target,
              uint64 target0, StringHeap* heap) {
    VectorData view;
    source.orrify(sourceCount, view);
    const auto* from = reinterpret_cast<const T*>(view.data);
    auto* to = reinterpret_cast<T*>(target.getData());
    uint64* words = target.validity().getData();
    for (uint64 k = 0; k < count; k++) {
        const uint64 position = view.sel->getIndex(sel.getIndex(k));
        const uint64 row = target0 + k;
        if (!view.validity->rowIsValid(position)) {
            std::atomic_ref<uint64>(words[row / ValidityMask::BITS_PER_WORD])
                .fetch_and(~(uint64(1) << (row % ValidityMask::BITS_PER_WORD)), std::memory_order_relaxed);
            to[row] = T{};
            continue;
        }
        if constexpr (std::is_same_v<T, OrvaString>) {
            to[row] = from[position].isInlined() ? from[position] : heap->addString(from[position]);
        } else {
            to[row] = from[position];
        }
    }
}

} // namespace

JoinHashTable::DataChunkSel::DataChunkSel(DataChunk* chunk, SelectionVector& sel, uint64 count)
    : chunk(chunk), sel(sel.buffer()), count(count) {}

JoinHashTable::JoinHashTableStats::JoinHashTableStats(uint64 buckets)
    : counts(buckets), pending(buckets), bucketMutexes(buckets) {}

JoinHashTable::JoinHashTable(Predicate* predicate, const std::vector<uint64>& keys,
                             const std::vector<uint64>& payloads, uint64 bucketHint)
    : buckets(nextPowerOfTwo(bucketHint)), predicate(predicate), keys(keys), payloads(payloads),
      stats(std::make_unique<JoinHashTableStats>(buckets)) {
    const uint64 arity = predicate->getArity();
    std::set<uint64> used(keys.begin(), keys.end());
    used.insert(payloads.begin(), payloads.end());
    if (payloads.empty()) {
        // Without payloads the table still keeps one column beside the keys, the lowest other
        // one, so that a join reading nothing else has a column to slice.
        for (uint64 column = 0; column < arity; column++) {
            if (used.count(column) == 0) {
                used.insert(column);
                break;
            }
        }
    }
    usedColumns.assign(arity, false);
    for (uint64 column : used) {
        if (column >= arity) {
            ErrorHandler::errorGeneric(JOIN_COLUMN_POSITION_ERROR);
        }
        usedColumns[column] = true;
    }
    columnMutexes = std::make_unique<std::mutex[]>(arity);
    widenedOnce = std::make_unique<std::once_flag[]>(arity);
    widened.resize(arity);
}

JoinHashTable::~JoinHashTable() = default;

Vector JoinHashTable::calculateBucketVector(Vector& hashes, uint64 count) const {
    Vector result(LogicalType(LogicalTypeId::UBIGINT), std::max<uint64>(count, 1));
    VectorData view;
    hashes.orrify(count, view);
    const auto* hashValues = reinterpret_cast<const uint64*>(view.data);
    auto* out = reinterpret_cast<uint64*>(result.getData());
    for (uint64 row = 0; row < count; row++) {
        out[row] = hashValues[view.sel->getIndex(row)] & (buckets - 1);
    }
    return result;
}

void JoinHashTable::addDataChunkSel(Vector& hashes, DataChunk& chunk) {
    const uint64 n = chunk.count;
    Vector bucketVector = calculateBucketVector(hashes, n);
    const auto* rowBuckets = reinterpret_cast<const uint64*>(bucketVector.getData());
    // Rows grouped by bucket, each group in increasing row order.
    std::vector<std::pair<uint64, uint64>> order(n);
    for (uint64 row = 0; row < n; row++) {
        order[row] = {rowBuckets[row], row};
    }
    std::sort(order.begin(), order.end());

    std::unique_ptr<DataChunk> stored = chunk.clone();
    stored->columns.push_back(std::move(hashes));
    DataChunk* storedChunk = stored.get();
    for (uint64 begin = 0; begin < n;) {
        const uint64 bucket = order[begin].first;
        uint64 end = begin;
        while (end < n && order[end].first == bucket) {
            end++;
        }
        SelectionVector sel(end - begin);
        for (uint64 i = begin; i < end; i++) {
            sel.setIndex(i - begin, order[i].second);
        }
        stats->counts[bucket].fetch_add(end - begin);
        {
            std::lock_guard<std::mutex> guard(stats->bucketMutexes[bucket]);
            stats->pending[bucket].emplace_back(storedChunk, sel, end - begin);
        }
        begin = end;
    }
    std::lock_guard<std::mutex> guard(stats->mutex);
    stats->chunks.push_back(std::move(stored));
}

void JoinHashTable::checkRowCapacity(uint64 rows) {
    if (rows > std::numeric_limits<sel_t>::max()) {
        ErrorHandler::errorGeneric(JOIN_TABLE_TOO_LARGE + std::to_string(rows));
    }
}

void JoinHashTable::initDirectory() {
    directory = std::make_unique<uint64[]>(buckets);
    uint64 total = 0;
    for (uint64 b = 0; b < buckets; b++) {
        total += stats->counts[b].load();
        directory[b] = total;
    }
    checkRowCapacity(total);
    data.destroy();
    data.columns.clear();
    for (uint64 b = 0; b < buckets; b++) {
        if (stats->pending[b].empty()) {
            continue;
        }
        DataChunk& first = *stats->pending[b].front().chunk;
        for (uint64 column = 0; column + 1 < first.columnCount(); column++) {
            const LogicalType& type = first.columns[column].getType();
            if (!isUsedColumn(column)) {
                data.columns.emplace_back(type, false, false);
                continue;
            }
            data.columns.emplace_back(type, std::max<uint64>(total, 1));
            data.columns.back().validity().ensureWritable(total);
        }
        break;
    }
    data.count = total;
    data.capacity = total;
}

void JoinHashTable::build(uint64 first, uint64 last) {
    std::vector<std::shared_ptr<VectorDataMngr>> stringBuffers;
    bool hasStrings = false;
    for (const Vector& column : data.columns) {
        hasStrings = hasStrings || column.getType().getPhysicalType() == PhysicalType::STRING;
    }
    if (hasStrings) {
        for (const Vector& column : data.columns) {
            stringBuffers.push_back(column.getType().getPhysicalType() == PhysicalType::STRING
                                        ? std::make_shared<StringDataMngr>()
                                        : nullptr);
        }
    }
    for (uint64 bucket = first; bucket <= last; bucket++) {
        build(bucket, stringBuffers);
    }
    mergeStringDataMngr(stringBuffers);
}

void JoinHashTable::build(uint64 bucket, std::vector<std::shared_ptr<VectorDataMngr>>& stringBuffers) {
    std::vector<DataChunkSel>& pieces = stats->pending[bucket];
    if (pieces.empty()) {
        return;
    }
    uint64 target = bucket == 0 ? 0 : directory[bucket - 1] & BUCKET_END_MASK;
    uint64 bloom = 0;
    for (DataChunkSel& piece : pieces) {
        DataChunk& chunk = *piece.chunk;
        for (uint64 column = 0; column + 1 < chunk.columnCount(); column++) {
            if (!isUsedColumn(column)) {
                continue;
            }
            Vector& source = chunk.columns[column];
            Vector& into = data.columns[column];
            const PhysicalType type = into.getType().getPhysicalType();
            if (type == PhysicalType::STRING) {
                auto& heap = static_cast<StringDataMngr&>(*stringBuffers[column]).getHeap();
                copyRows<OrvaString>(source, chunk.count, piece.sel, piece.count, into, target, &heap);
                continue;
            }
            const bool numeric = visitNumericStorage(type, [&](auto storage) {
                copyRows<decltype(storage)>(source, chunk.count, piece.sel, piece.count, into, target, nullptr);
            });
            if (!numeric) {
                ErrorHandler::errorNotImplemented(JOIN_TABLE_COLUMN_TYPE + into.getType().toString());
            }
        }
        bloom |= bloomFilter16BitVector(chunk.columns.back(), piece.sel, piece.count);
        target += piece.count;
    }
    directory[bucket] = (directory[bucket] & BUCKET_END_MASK) | (bloom << BLOOM_SHIFT);
    std::vector<DataChunkSel>().swap(pieces);
}

void JoinHashTable::mergeStringDataMngr(std::vector<std::shared_ptr<VectorDataMngr>>& stringBuffers) {
    for (uint64 column = 0; column < stringBuffers.size(); column++) {
        if (stringBuffers[column] == nullptr) {
            continue;
        }
        std::lock_guard<std::mutex> guard(columnMutexes[column]);
        Vector& into = data.columns[column];
        if (into.getAuxiliary() == nullptr) {
            into.setAuxiliary(stringBuffers[column]);
        } else {
            static_cast<StringDataMngr&>(*into.getAuxiliary()).addReference(stringBuffers[column]);
        }
    }
}

void JoinHashTable::clearStats() {
    stats.reset();
}

std::vector<uint64> JoinHashTable::bucketRowCounts() const {
    if (stats == nullptr) {
        return {};
    }
    std::vector<uint64> counts(buckets);
    for (uint64 b = 0; b < buckets; b++) {
        counts[b] = stats->counts[b].load();
    }
    return counts;
}

bool JoinHashTable::checkKeys(const std::vector<uint64>& otherKeys, const std::vector<uint64>& otherPayloads) const {
    if (otherKeys != keys) {
        return false;
    }
    std::vector<uint64> mine = payloads;
    std::vector<uint64> theirs = otherPayloads;
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    return mine == theirs;
}

const JoinKeys& JoinHashTable::buildKeys(uint64 column) const {
    if (!isUsedColumn(column) || column >= data.columnCount()) {
        ErrorHandler::errorGeneric(JOIN_TABLE_UNSTORED_COLUMN + std::to_string(column));
    }
    std::call_once(widenedOnce[column], [&] {
        widenJoinKeys(const_cast<Vector&>(data.columns[column]), data.count, widened[column]);
    });
    return widened[column];
}

std::string JoinHashTable::toString() const {
    std::string text = "HT " + predicate->toString() + ":\n\tdirectory: ";
    for (uint64 b = 0; b < buckets && directory != nullptr; b++) {
        text += std::to_string(directory[b]) + ", ";
    }
    return text + "\nchunkone: " + data.toString();
}

uint64 bloomFilter16BitVector(Vector& hashes, SelectionVector& sel, uint64 count) {
    uint64 span = count;
    if (!sel.isIdentity()) {
        span = 0;
        for (uint64 i = 0; i < count; i++) {
            span = std::max<uint64>(span, sel.getIndex(i) + 1);
        }
    }
    VectorData view;
    hashes.orrify(span, view);
    const auto* values = reinterpret_cast<const uint64*>(view.data);
    uint64 bloom = 0;
    for (uint64 i = 0; i < count; i++) {
        bloom |= bloomMask16(values[view.sel->getIndex(sel.getIndex(i))]);
    }
    return bloom;
}

uint64 bloomFilterBitVector(uint64 size, Vector& hashes, SelectionVector& sel, uint64 count) {
    switch (size) {
    case 0: return 0;
    case 16: return bloomFilter16BitVector(hashes, sel, count);
    default: ErrorHandler::errorNotImplemented(BLOOM_SIZE_UNSUPPORTED);
    }
}

} // namespace orvane
