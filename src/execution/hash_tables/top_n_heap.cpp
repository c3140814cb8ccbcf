#include "execution/hash_tables/top_n_heap.hpp"

#include <algorithm>
#include <sstream>
#include <type_traits>

#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "core/vector_storage_switch.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/sort_key_order.hpp"

namespace orvane {

namespace {

constexpr uint64 SIGN_BIT = uint64(1) << 63;
// reduce compacts once this many rows (or twice the limit) are retained.
constexpr uint64 REDUCE_THRESHOLD = 4096;

LogicalType keyType() { return LogicalType(LogicalTypeId::STRING); }

bool entryLess(const TopNHeap::HeapEntry& left, const TopNHeap::HeapEntry& right) {
    return sortKeyLess(left.sortKey, right.sortKey);
}

} // namespace

TopNHeap::TopNHeap(const std::vector<LogicalType>& types, const std::vector<ColModifier>& orderList, uint64 limit)
    : types(types), limit(limit), admitted(STANDARD_VECTOR_SIZE), survivors(STANDARD_VECTOR_SIZE) {
    for (const ColModifier& modifier : orderList) {
        if (modifier.column >= types.size()) {
            ErrorHandler::errorGeneric(TOP_N_ORDER_COLUMN_ERROR);
        }
        orderModifiers.push_back(OrderModifiers{modifier.orderKind});
        orderColumns.push_back(modifier.column);
        orderTypes.push_back(types[modifier.column]);
    }
    if (!orderList.empty()) {
        firstPhysicalType = orderTypes[0].getPhysicalType();
        integerFirstKey = isIntegerStorage(firstPhysicalType);
        firstDescending = orderModifiers[0].isDescending();
    }
    retainedKeys.initialize({keyType()});
    chunkKeys.initialize({keyType()});
    retainedRows.initialize(types);
}

uint64 TopNHeap::orderCodeAt(const Vector& vector, uint64 position) const {
    const_data_ptr_t data = vector.getData();
    uint64 code = 0;
    const bool integer = visitIntegerStorage(firstPhysicalType, [&](auto element) {
        using T = decltype(element);
        const T value = reinterpret_cast<const T*>(data)[position];
        if constexpr (std::is_signed_v<T>) {
            code = uint64(int64(value)) ^ SIGN_BIT;
        } else {
            code = value;
        }
    });
    if (!integer) {
        return 0;
    }
    return firstDescending ? ~code : code;
}

void TopNHeap::sink(DataChunk& chunk) {
    if (limit == 0 || chunk.count == 0) {
        return;
    }
    if (chunk.count > STANDARD_VECTOR_SIZE) {
        ErrorHandler::errorGeneric(CHUNK_TOO_LARGE_ERROR);
    }
    chunk.normalify();
    if (integerFirstKey && entries.size() == limit && entries.front().hasOrderCode) {
        // A row whose code is above the largest kept one sorts after it: refused unseen.
        const uint64 largest = entries.front().orderCode;
        const Vector& first = chunk.columns[orderColumns[0]];
        uint64 kept = 0;
        for (uint64 j = 0; j < chunk.count; j++) {
            if (!first.rowIsValid(j) || orderCodeAt(first, j) <= largest) {
                survivors.setIndex(kept++, j);
            }
        }
        if (kept == 0) {
            return;
        }
        if (kept < chunk.count) {
            DataChunk view;
            view.initAndReference(chunk);
            view.slice(survivors, kept);
            view.normalify();
            sinkChunk(view);
            return;
        }
    }
    sinkChunk(chunk);
}

void TopNHeap::sinkChunk(DataChunk& chunk) {
    const uint64 n = chunk.count;
    if (limit == 0 || n == 0) {
        return;
    }
    if (n > STANDARD_VECTOR_SIZE) {
        ErrorHandler::errorGeneric(CHUNK_TOO_LARGE_ERROR);
    }
    chunkKeys.reset();
    if (orderColumns.empty()) {
        // Without order columns every key is empty: the first rows to arrive stay.
        std::fill_n(reinterpret_cast<OrvaString*>(chunkKeys.columns[0].getData()), n, OrvaString());
    } else {
        DataChunk orderChunk;
        orderChunk.initializeEmpty(orderTypes);
        orderChunk.reference(chunk, orderColumns);
        CreateSortKey::createSortKey(orderChunk, orderModifiers, chunkKeys.columns[0]);
    }
    chunkKeys.count = n;
    const auto* keys = reinterpret_cast<const OrvaString*>(chunkKeys.columns[0].getData());
    const Vector* first = integerFirstKey ? &chunk.columns[orderColumns[0]] : nullptr;

    const uint64 firstRow = retainedKeys.count;
    uint64 taken = 0;
    for (uint64 j = 0; j < n; j++) {
        if (entries.size() == limit && !sortKeyLess(keys[j], entries.front().sortKey)) {
            continue;
        }
        HeapEntry entry;
        entry.sortKey = keys[j];
        entry.row = firstRow + taken;
        if (first != nullptr && first->rowIsValid(j)) {
            entry.orderCode = orderCodeAt(*first, j);
            entry.hasOrderCode = true;
        }
        admitted.setIndex(taken++, j);
        push(entry);
    }
    if (taken == 0) {
        return;
    }
    reserveRetained(taken);
    retainedKeys.append(chunkKeys, admitted, taken);
    retainedRows.append(chunk, admitted, taken);
    // The new entries still point at chunkKeys, which the next chunk overwrites.
    refreshKeys(firstRow);
    reduce(false);
}

void TopNHeap::push(const HeapEntry& entry) {
    if (entries.size() == limit) {
        std::pop_heap(entries.begin(), entries.end(), entryLess);
        entries.pop_back();
    }
    entries.push_back(entry);
    std::push_heap(entries.begin(), entries.end(), entryLess);
}

void TopNHeap::refreshKeys(uint64 firstRow) {
    const auto* keys = reinterpret_cast<const OrvaString*>(retainedKeys.columns[0].getData());
    for (HeapEntry& entry : entries) {
        if (entry.row >= firstRow) {
            entry.sortKey = keys[entry.row];
        }
    }
}

void TopNHeap::reserveRetained(uint64 extra) {
    const uint64 needed = retainedRows.count + extra;
    if (needed > retainedRows.capacity) {
        const uint64 capacity = std::max(needed, 2 * retainedRows.capacity);
        retainedRows.resize(capacity);
        retainedKeys.resize(capacity);
    }
}

void TopNHeap::reduce(bool force) {
    if (!force && retainedRows.count < std::max(REDUCE_THRESHOLD, 2 * limit)) {
        return;
    }
    const uint64 kept = entries.size();
    if (kept == 0) {
        retainedKeys.reset();
        retainedRows.reset();
        return;
    }
    SelectionVector selection(kept);
    for (uint64 k = 0; k < kept; k++) {
        selection.setIndex(k, entries[k].row);
        entries[k].row = k;
    }
    for (DataChunk* retained : {&retainedKeys, &retainedRows}) {
        retained->slice(selection, kept);
        retained->normalify();
        retained->capacity = std::max(kept, STANDARD_VECTOR_SIZE);
    }
    // The flattened keys live in new storage.
    refreshKeys(0);
}

void TopNHeap::combine(TopNHeap& other) {
    if (other.entries.empty() || limit == 0) {
        return;
    }
    if (!other.sorted) {
        other.sortEntries();
        other.sorted = true;
    }
    const uint64 firstRow = retainedKeys.count;
    SelectionVector taken(other.entries.size());
    uint64 takenCount = 0;
    for (const HeapEntry& candidate : other.entries) {
        // On equal keys this heap's rows stay; later candidates are no smaller.
        if (entries.size() == limit && !sortKeyLess(candidate.sortKey, entries.front().sortKey)) {
            break;
        }
        HeapEntry entry = candidate;
        entry.row = firstRow + takenCount;
        taken.setIndex(takenCount++, candidate.row);
        push(entry);
    }
    if (takenCount == 0) {
        return;
    }
    reserveRetained(takenCount);
    retainedKeys.append(other.retainedKeys, taken, takenCount);
    retainedRows.append(other.retainedRows, taken, takenCount);
    refreshKeys(firstRow);
    reduce(false);
}

void TopNHeap::sortEntries() { std::sort(entries.begin(), entries.end(), entryLess); }

void TopNHeap::finalize() {
    sortEntries();
    sorted = true;
}

void TopNHeap::getData(DataChunk& output, uint64 first) {
    const uint64 kept = entries.size();
    if (kept == 0 || first >= kept) {
        return;
    }
    const uint64 rows = std::min(kept - first, STANDARD_VECTOR_SIZE);
    SelectionVector selection(rows);
    for (uint64 k = 0; k < rows; k++) {
        selection.setIndex(k, entries[first + k].row);
    }
    output.reference(retainedRows);
    output.slice(selection, rows);
}

std::string TopNHeap::toString() const {
    auto printRows = [&](std::ostringstream& text, const std::vector<HeapEntry>& list) {
        for (const HeapEntry& entry : list) {
            text << "( ";
            for (uint64 c = 0; c < retainedRows.columnCount(); c++) {
                text << retainedRows.getValue(c, entry.row).toString() << " ,";
            }
            text << "),";
        }
    };
    std::ostringstream text;
    text << "HEAP: \n\t";
    printRows(text, entries);
    std::vector<HeapEntry> ordered = entries;
    std::sort(ordered.begin(), ordered.end(), entryLess);
    text << "\nORDERED HEAP: \n\t";
    printRows(text, ordered);
    return text.str();
}

} // namespace orvane
