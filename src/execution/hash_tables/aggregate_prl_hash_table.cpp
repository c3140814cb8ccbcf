#include "execution/hash_tables/aggregate_prl_hash_table.hpp"

#include <algorithm>
#include <cstring>

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/orva_string.hpp"
#include "core/vector.hpp"
#include "execution/functions/aggregate_function.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "execution/hash_tables/scratch_vector.hpp"

namespace orvane {

namespace {

constexpr uint64 PREFETCH_DISTANCE = 32;

bool storedAsInteger(const LogicalType& type) { return isIntegerStorage(type.getPhysicalType()); }

// A FLAT ADDRESS vector holding one row address.
Vector singleAddress(data_ptr_t row) {
    Vector address(addressType());
    reinterpret_cast<data_ptr_t*>(address.getData())[0] = row;
    return address;
}

// Results are written into vectors whose rows all start valid: a false finalisation only
// clears bits.
void prepareResults(DataChunk& results) {
    for (Vector& column : results.columns) {
        column.setVectorType(VectorType::FLAT);
        column.validity().setAllValid();
    }
}

} // namespace

AggregatePRLHashTable::AggregatePRLHashTable(BufferManager& bufferManager, const std::vector<LogicalType>& groupTypes,
                                             uint64 capacity, bool flag,
                                             const std::vector<AggregateFunction*>& aggregates)
    : PRLHashTable(bufferManager, groupTypes, capacity, flag), aggregates(aggregates) {
    RowLayout rowLayout;
    rowLayout.initialize(groupTypes, aggregates, true);
    setLayout(std::move(rowLayout));
    if (!groupTypes.empty()) {
        keyWidth = layout.offsets[groupTypes.size() - 1] + getPhysicalTypeSize(groupTypes.back().getPhysicalType());
    }
    // Float keys keep the generic path: 0.0 and -0.0 are one group there but differ in bytes.
    integerKeys = !groupTypes.empty() && std::all_of(groupTypes.begin(), groupTypes.end(), storedAsInteger);
}

std::vector<LogicalType> AggregatePRLHashTable::getPayloadsTypes() const {
    std::vector<LogicalType> result;
    result.reserve(aggregates.size());
    for (const AggregateFunction* aggregate : aggregates) {
        result.push_back(aggregate->returnType);
    }
    return result;
}

void AggregatePRLHashTable::addChunk(Vector& hashes, DataChunk& groups, DataChunk& payload) {
    if (!grouped()) {
        addChunk(payload);
        return;
    }
    const uint64 n = groups.count;
    if (n == 0) {
        return;
    }
    ScratchVector addresses(addressType(), n);
    sel_t createdRows[STANDARD_VECTOR_SIZE];
    SelectionVector created = n <= STANDARD_VECTOR_SIZE ? SelectionVector(createdRows) : SelectionVector(n);
    uint64 newCount;
    findOrCreateGroups(hashes, groups, addresses.get(), newCount, created);
    AggregateFunction::initStates(layout, addresses.get(), created, newCount);
    for (uint64 a = 0; a < aggregates.size(); a++) {
        internalizeStrings(payload.columns[a], payload.count);
        AggregateFunction::updateStates(layout, addresses.get(), payload.columns[a], payload.count, a);
    }
}

void AggregatePRLHashTable::addChunk(DataChunk& payload) {
    if (payload.count == 0) {
        return;
    }
    Vector address(Value(reinterpret_cast<uint64>(ungroupedRow(true))));
    for (uint64 a = 0; a < aggregates.size(); a++) {
        internalizeStrings(payload.columns[a], payload.count);
        AggregateFunction::updateStates(layout, address, payload.columns[a], payload.count, a);
    }
}

data_ptr_t AggregatePRLHashTable::ungroupedRow(bool create) {
    if (entryCount == 0) {
        if (!create) {
            return nullptr;
        }
        reserveRows(1);
        Vector address = singleAddress(nextRow());
        AggregateFunction::initStates(layout, address, SelectionVector(), 1);
        entryCount = 1;
    }
    return blockPointers[0];
}

void AggregatePRLHashTable::internalizeStrings(Vector& vector, uint64 count) {
    if (vector.getType().getPhysicalType() != PhysicalType::STRING || count == 0) {
        return;
    }
    vector.normalify(count);
    auto* strings = reinterpret_cast<OrvaString*>(vector.getData());
    const ValidityMask& validity = vector.validity();
    std::vector<uint64> longRows;
    for (uint64 i = 0; i < count; i++) {
        if (validity.rowIsValid(i) && !strings[i].isInlined()) {
            longRows.push_back(i);
        }
    }
    if (longRows.empty()) {
        return;
    }
    std::vector<uint64> sizes(longRows.size());
    std::vector<data_ptr_t> places(longRows.size());
    for (uint64 k = 0; k < longRows.size(); k++) {
        sizes[k] = strings[longRows[k]].getSize();
    }
    // The heap keeps its blocks pinned, so the pins of the build may go at once.
    stringHeap->build(longRows.size(), places.data(), sizes.data(), nullptr);
    for (uint64 k = 0; k < longRows.size(); k++) {
        OrvaString& text = strings[longRows[k]];
        std::memcpy(places[k], text.getData(), sizes[k]);
        text.pointer = reinterpret_cast<char*>(places[k]);
    }
}

void AggregatePRLHashTable::moveAndMergeStates(uint64 count, Vector& sourceAddresses, Vector& hashes) {
    if (count == 0) {
        return;
    }
    if (integerKeys) {
        moveAndMergeStatesFixed(count, sourceAddresses, hashes);
        return;
    }
    SelectionVector created(count);
    uint64 newCount;
    Vector targets = move(sourceAddresses, hashes, count, &created, newCount);
    AggregateFunction::initStates(layout, targets, created, newCount);
    AggregateFunction::combineStates(layout, sourceAddresses, targets, SelectionVector(), count);
}

bool AggregatePRLHashTable::keysEqual(const_data_ptr_t left, const_data_ptr_t right) const {
    // Stored NULL cells hold zero bytes, so equal validity and equal bytes mean equal keys.
    return std::memcmp(left, right, keyWidth) == 0;
}

void AggregatePRLHashTable::moveAndMergeStatesFixed(uint64 count, Vector& sourceAddresses, Vector& hashes) {
    if (count == 0) {
        return;
    }
    growFor(entryCount + count);
    reserveRows(count);
    VectorData hashData;
    hashes.orrify(count, hashData);
    const auto* hashValues = reinterpret_cast<const uint64*>(hashData.data);
    const auto* sources = reinterpret_cast<const data_ptr_t*>(sourceAddresses.getData());
    const uint64 columns = layout.columnCount();
    for (uint64 i = 0; i < count; i++) {
        if (i + PREFETCH_DISTANCE < count) {
            const uint64 ahead = hashValues[hashData.sel->getIndex(i + PREFETCH_DISTANCE)];
            __builtin_prefetch(&slots[SlotPosition::home(ahead, positionShift)], 1);
            __builtin_prefetch(sources[i + PREFETCH_DISTANCE], 0);
        }
        const uint64 hash = hashValues[hashData.sel->getIndex(i)];
        const uint64 salt = HTEntry64::saltOf(hash);
        const data_ptr_t source = sources[i];
        uint64 position = SlotPosition::home(hash, positionShift);
        bool merged = false;
        while (!slots[position].empty()) {
            const HTEntry64 slot = slots[position];
            if (slot.salt() == salt && keysEqual(slot.row(), source)) {
                for (uint64 a = 0; a < aggregates.size(); a++) {
                    const uint64 offset = layout.offsets[columns + a];
                    aggregates[a]->stateCombine(source + offset, slot.row() + offset);
                }
                merged = true;
                break;
            }
            position = (position + 1) & bitmask;
        }
        if (merged) {
            continue;
        }
        // A new group takes the whole row, states included: they go on from the source's.
        const data_ptr_t target = nextRow();
        std::memcpy(target, source, rowWidth);
        slots[position] = HTEntry64(salt, target);
        entryCount++;
    }
}

void AggregatePRLHashTable::combine(PRLHashTable& other) {
    auto* aggregateTable = dynamic_cast<AggregatePRLHashTable*>(&other);
    if (aggregateTable == nullptr) {
        ErrorHandler::errorGeneric(COMBINE_KIND_ERROR);
    }
    combine(*aggregateTable);
}

void AggregatePRLHashTable::combine(AggregatePRLHashTable& other) {
    if (other.layout.types != layout.types || other.aggregates != aggregates) {
        ErrorHandler::errorGeneric(COMBINE_KIND_ERROR);
    }
    if (other.entryCount == 0) {
        return;
    }
    if (!grouped()) {
        Vector source = singleAddress(other.blockPointers[0]);
        Vector target = singleAddress(ungroupedRow(true));
        AggregateFunction::combineStates(layout, source, target, SelectionVector(), 1);
    } else {
        Vector addresses(addressType());
        Vector hashes(hashType());
        uint64 position = 0;
        while (uint64 rows = other.scanRawEntries(position, addresses, hashes, STANDARD_VECTOR_SIZE)) {
            moveAndMergeStates(rows, addresses, hashes);
        }
    }
    stringHeap->merge(*other.stringHeap);
}

void AggregatePRLHashTable::combineUnsafe(AggregatePRLHashTable& other) {
    if (!grouped()) {
        combine(other);
        return;
    }
    if (other.layout.types != layout.types || other.aggregates != aggregates) {
        ErrorHandler::errorGeneric(COMBINE_KIND_ERROR);
    }
    const uint64 moving = other.entryCount;
    if (moving == 0) {
        return;
    }
    const uint64 before = entryCount;
    growFor(before + moving);
    reserveRows(moving);
    // The other table's rows follow this table's in their own order, so that positions of a
    // scan over the partitions of a PartitionedAggHT keep naming the same groups once the
    // partitions are folded into one table.
    for (uint64 v = 0; v < moving; v++) {
        if (v + PREFETCH_DISTANCE < moving) {
            __builtin_prefetch(other.rowAt(v + PREFETCH_DISTANCE), 0);
        }
        std::memcpy(nextRow(), other.rowAt(v), rowWidth);
    }
    entryCount = before + moving;

    // Keys are not compared: the groups are known to be new here.
    Vector rows(addressType());
    Vector hashes(hashType());
    auto* rowData = reinterpret_cast<data_ptr_t*>(rows.getData());
    for (uint64 start = before; start < entryCount; start += STANDARD_VECTOR_SIZE) {
        const uint64 batch = std::min(STANDARD_VECTOR_SIZE, entryCount - start);
        for (uint64 i = 0; i < batch; i++) {
            rowData[i] = rowAt(start + i);
        }
        rowHashes(rows, batch, hashes);
        insertSlots(rows, hashes, batch);
    }
    // States and keys of the copied rows may point into the other table's heap.
    stringHeap->merge(*other.stringHeap);
}

void AggregatePRLHashTable::fetchAggregates(Vector& hashes, DataChunk& groups, DataChunk& result,
                                            SelectionVector& sel) {
    const uint64 n = groups.count;
    if (entryCount == 0 || n == 0) {
        result.count = 0;
        return;
    }
    Vector addresses(addressType(), std::max(n, STANDARD_VECTOR_SIZE));
    uint64 found;
    findOrCreateGroups(hashes, groups, addresses, found, false, sel);
    if (found < n) {
        addresses.slice(sel, found);
        groups.slice(sel, found);
    }
    result.count = found;
    if (found > 0) {
        prepareResults(result);
        AggregateFunction::finalizeStates(layout, addresses, result, found);
    }
}

void AggregatePRLHashTable::fetchAggregates(Vector& result, uint64 aggregateIndex) {
    const data_ptr_t row = ungroupedRow(false);
    if (row == nullptr) {
        ErrorHandler::errorGeneric(UNGROUPED_FETCH_ERROR);
    }
    Vector address = singleAddress(row);
    result.setVectorType(VectorType::FLAT);
    result.validity().setAllValid();
    AggregateFunction::finalizeStates(layout, address, result, aggregateIndex, 1);
    result.reference(result.getValue(0));
}

uint64 AggregatePRLHashTable::scanWithAggregates(uint64 position, DataChunk& groups, DataChunk& results,
                                                 uint64 count) {
    Vector addresses(addressType(), std::max(count, STANDARD_VECTOR_SIZE));
    const uint64 rows = scan(position, groups, addresses, count);
    if (rows > 0) {
        prepareResults(results);
        for (uint64 a = 0; a < aggregates.size(); a++) {
            AggregateFunction::finalizeStates(layout, addresses, results.columns[a], a, rows);
        }
    }
    results.count = rows;
    return rows;
}

} // namespace orvane
