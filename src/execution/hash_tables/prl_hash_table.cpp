#include "execution/hash_tables/scratch_vector.hpp"
#include "execution/hash_tables/prl_hash_table.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/value.hpp"
#include "core/vector.hpp"
#include "engine/storage/buffer_manager.hpp"
#include "execution/functions/aggregate_function.hpp"
#include "execution/rows/row_operations.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "execution/hash_tables/prl_probe_scratch.hpp"

namespace orvane {

namespace {

void validateCapacity(uint64 capacity) {
    if (!std::has_single_bit(capacity) || capacity > PRLHashTable::MAXIMUM_CAPACITY) {
        ErrorHandler::errorGeneric(HASH_TABLE_CAPACITY_ERROR);
    }
}

} // namespace

PRLHashTable::PRLHashTable(BufferManager& bufferManager, const std::vector<LogicalType>& types, uint64 capacity,
                           bool flag)
    : bufferManager(bufferManager) {
    initialize(types, capacity, flag);
}

PRLHashTable::PRLHashTable(BufferManager& bufferManager) : bufferManager(bufferManager) {}

PRLHashTable::~PRLHashTable() = default;

void PRLHashTable::initialize(const std::vector<LogicalType>& columnTypes, uint64 initialCapacity, bool flag) {
    validateCapacity(initialCapacity);
    types = columnTypes;
    tableFlag = flag;
    RowLayout rowLayout;
    rowLayout.initialize(types, true);
    setLayout(std::move(rowLayout));
    rebuildSlots(initialCapacity, 0);
    stringHeap = std::make_unique<RowDataCollection>(bufferManager, BLOCK_SIZE, 1, true);
}

void PRLHashTable::setLayout(RowLayout newLayout) {
    layout = std::move(newLayout);
    useRowWidth(layout.rowWidth);
}

void PRLHashTable::useRowWidth(uint64 width) {
    rowWidth = std::max<uint64>(width, sizeof(uint64));
    rowsPerBlock = std::max(BLOCK_SIZE, rowWidth) / rowWidth;
}

void PRLHashTable::hashChunk(DataChunk& chunk, Vector& hashes) {
    if (chunk.columnCount() == 0) {
        std::memset(hashes.getData(), 0, chunk.count * sizeof(uint64));
        hashes.setVectorType(VectorType::FLAT);
        return;
    }
    chunk.hash(hashes);
    hashes.normalify(chunk.count);
}

void PRLHashTable::hashChunk(DataChunk& chunk, Vector& hashes, const std::vector<uint64>& columns) {
    if (columns.empty()) {
        std::memset(hashes.getData(), 0, chunk.count * sizeof(uint64));
        hashes.setVectorType(VectorType::FLAT);
        return;
    }
    chunk.hash(hashes, columns);
    hashes.normalify(chunk.count);
}

void PRLHashTable::addChunk(DataChunk& chunk) {
    ScratchVector hashes(hashType(), chunk.count);
    hashChunk(chunk, hashes.get());
    addChunk(hashes.get(), chunk);
}

void PRLHashTable::addChunk(Vector& hashes, DataChunk& chunk) {
    ScratchVector addresses(addressType(), chunk.count);
    findOrCreateGroups(hashes, chunk, addresses.get());
}

void PRLHashTable::findOrCreateGroups(Vector& hashes, DataChunk& chunk, Vector& addresses) {
    uint64 foundCount;
    uint64 newCount;
    findOrCreateGroupsInternal(hashes, chunk, addresses, foundCount, newCount, true, nullptr, nullptr);
}

void PRLHashTable::findOrCreateGroups(Vector& hashes, DataChunk& chunk, Vector& addresses, uint64& foundCount,
                                      bool create, SelectionVector& foundRows) {
    uint64 newCount;
    findOrCreateGroupsInternal(hashes, chunk, addresses, foundCount, newCount, create, &foundRows, nullptr);
}

void PRLHashTable::findOrCreateGroups(Vector& hashes, DataChunk& chunk, Vector& addresses, uint64& newCount,
                                      SelectionVector& newRows) {
    uint64 foundCount;
    findOrCreateGroupsInternal(hashes, chunk, addresses, foundCount, newCount, true, nullptr, &newRows);
}


void PRLHashTable::findOrCreateGroupsInternal(Vector& hashes, DataChunk& chunk, Vector& addresses,
                                              uint64& foundCount, uint64& newCount, bool create,
                                              SelectionVector* foundRows, SelectionVector* newRows) {
    foundCount = 0;
    newCount = 0;
    const uint64 n = chunk.count;
    if (n == 0) {
        return;
    }
    if (chunk.columnCount() != layout.columnCount()) {
        ErrorHandler::errorGeneric(CHUNK_LAYOUT_ERROR);
    }
    std::unique_ptr<VectorData[]> columns = chunk.orrify();
    if (packing && !packing->accepts(chunk)) {
        // Rows of other types are refused by the general form, as they always were.
        leavePackedForm();
    }
    if (packing) {
        ProbeScratch& scratch = ProbeScratch::forRows(n);
        uint64* keys = scratch.salts.data();
        uint64 misfits = packing->pack(columns.get(), n, keys, scratch.misfit.data());
        if (misfits > 0 && create && packing->words() < PackedRowKeys::MAX_WORDS) {
            // Keys twice as wide may still hold every row.
            const std::optional<PackedRowKeys> wider = PackedRowKeys::forTypes(types, packing->words() + 1);
            if (wider && wider->pack(columns.get(), n, keys, scratch.misfit.data()) == 0) {
                widenPackedKeys(*wider);
                misfits = 0;
            }
        }
        // A row that does not pack equals no stored row: a lookup just misses it.
        if (misfits == 0 || !create) {
            if (create) {
                growFor(entryCount + n);
                reserveRows(n);
            }
            findOrCreatePackedKeys(keys, scratch.misfit.data(), n, foundCount, newCount, create, foundRows, newRows);
            return;
        }
        leavePackedForm();
    }
    if (create) {
        growFor(entryCount + n);
        reserveRows(n);
    }

    // Start slot and salt of every row; the hash vector may be of any kind.
    VectorData hashData;
    hashes.orrify(n, hashData);
    const auto* hashValues = reinterpret_cast<const uint64*>(hashData.data);
    ProbeScratch& scratch = ProbeScratch::forRows(n);
    uint64* positions = scratch.positions.data();
    uint64* salts = scratch.salts.data();
    for (uint64 i = 0; i < n; i++) {
        const uint64 hash = hashValues[hashData.sel->getIndex(i)];
        positions[i] = SlotPosition::home(hash, positionShift);
        salts[i] = HTEntry64::saltOf(hash);
    }
    addresses.normalify(n);
    auto* rows = reinterpret_cast<data_ptr_t*>(addresses.getData());

    SelectionVector pending(scratch.pending.data());
    SelectionVector nextPending(scratch.nextPending.data());
    SelectionVector created(scratch.created.data());
    SelectionVector candidates(scratch.candidates.data());
    for (uint64 i = 0; i < n; i++) {
        pending.setIndex(i, i);
    }
    uint64 pendingCount = n;
    while (pendingCount > 0) {
        uint64 createdCount = 0;
        uint64 candidateCount = 0;
        uint64 nextCount = 0;
        const uint64 fillBefore = lastBlockFill;
        const uint64 blocksBefore = blocks.size();
        for (uint64 k = 0; k < std::min(pendingCount, PROBE_PREFETCH_DISTANCE); k++) {
            const HTEntry64* first = &slots[positions[pending.getIndex(k)]];
            create ? __builtin_prefetch(first, 1) : __builtin_prefetch(first, 0);
        }
        for (uint64 k = 0; k < pendingCount; k++) {
            if (k + PROBE_PREFETCH_DISTANCE < pendingCount) {
                const HTEntry64* ahead = &slots[positions[pending.getIndex(k + PROBE_PREFETCH_DISTANCE)]];
                create ? __builtin_prefetch(ahead, 1) : __builtin_prefetch(ahead, 0);
            }
            const uint64 i = pending.getIndex(k);
            // A slot of another salt holds another row: walk past it at once. Only key
            // comparisons wait for the end of the pass.
            while (!slots[positions[i]].empty() && slots[positions[i]].salt() != salts[i]) {
                positions[i] = (positions[i] + 1) & bitmask;
            }
            HTEntry64& slot = slots[positions[i]];
            if (slot.empty()) {
                if (!create) {
                    continue;
                }
                rows[i] = nextRow();
                slot = HTEntry64(salts[i], rows[i]);
                created.setIndex(createdCount++, i);
            } else {
                rows[i] = slot.row();
                // Compared after the pass: fetch the row meanwhile.
                __builtin_prefetch(rows[i], 0);
                candidates.setIndex(candidateCount++, i);
            }
        }
        if (createdCount > 0) {
            try {
                RowOperations::scatter(chunk, columns.get(), layout, addresses, *stringHeap, created, createdCount);
            } catch (...) {
                // The pass's rows were not written: free their slots and places again, so
                // the table keeps only complete rows.
                for (uint64 k = 0; k < createdCount; k++) {
                    slots[positions[created.getIndex(k)]] = HTEntry64();
                }
                while (blocks.size() > blocksBefore) {
                    spareBlocks.push_back(std::move(blocks.back()));
                    blocks.pop_back();
                    blockPointers.pop_back();
                }
                lastBlockFill = fillBefore;
                throw;
            }
            entryCount += createdCount;
            if (newRows != nullptr) {
                for (uint64 k = 0; k < createdCount; k++) {
                    newRows->setIndex(newCount + k, created.getIndex(k));
                }
            }
            newCount += createdCount;
        }
        if (candidateCount > 0) {
            const uint64 matched = RowOperations::notDistinctFrom(chunk, columns.get(), layout, addresses, candidates,
                                                                  candidateCount, &nextPending, nextCount);
            if (foundRows != nullptr) {
                for (uint64 k = 0; k < matched; k++) {
                    foundRows->setIndex(foundCount + k, candidates.getIndex(k));
                }
            }
            foundCount += matched;
        }
        for (uint64 k = 0; k < nextCount; k++) {
            const uint64 i = nextPending.getIndex(k);
            positions[i] = (positions[i] + 1) & bitmask;
        }
        std::swap(pending, nextPending);
        pendingCount = nextCount;
    }
}

uint64 PRLHashTable::scan(uint64 position, DataChunk& chunk, uint64 count) {
    ScratchVector addresses(addressType(), count);
    return scan(position, chunk, addresses.get(), count);
}

uint64 PRLHashTable::scan(uint64 position, DataChunk& chunk, Vector& addresses, uint64 count) {
    if (position >= entryCount) {
        chunk.count = 0;
        return 0;
    }
    uint64 rowsRead = std::min(count, entryCount - position);
    if (chunk.columnCount() > 0) {
        rowsRead = std::min(rowsRead, chunk.capacity);
    }
    addresses.setVectorType(VectorType::FLAT);
    auto* rows = reinterpret_cast<data_ptr_t*>(addresses.getData());
    for (uint64 i = 0; i < rowsRead; i++) {
        rows[i] = rowAt(position + i);
    }
    const uint64 columns = std::min(chunk.columnCount(), layout.columnCount());
    if (packing) {
        unpackPackedRows(position, rowsRead, chunk, columns);
        chunk.count = rowsRead;
        return rowsRead;
    }
    const SelectionVector identity;
    for (uint64 c = 0; c < columns; c++) {
        RowOperations::gather(addresses, identity, chunk.columns[c], identity, rowsRead, layout.offsets[c], c);
    }
    chunk.count = rowsRead;
    return rowsRead;
}

uint64 PRLHashTable::scanRawEntries(uint64& position, Vector& addresses, Vector& hashes, uint64 count) {
    if (packing) {
        leavePackedForm();
    }
    if (position >= entryCount || count == 0) {
        return 0;
    }
    const uint64 rowsRead = std::min({count, entryCount - position, STANDARD_VECTOR_SIZE});
    addresses.setVectorType(VectorType::FLAT);
    auto* rows = reinterpret_cast<data_ptr_t*>(addresses.getData());
    for (uint64 i = 0; i < rowsRead; i++) {
        rows[i] = rowAt(position + i);
    }
    rowHashes(addresses, rowsRead, hashes);
    position += rowsRead;
    return rowsRead;
}

void PRLHashTable::rowHashes(Vector& rows, uint64 count, Vector& hashes) {
    DataChunk chunk;
    chunk.initialize(types);
    const SelectionVector identity;
    for (uint64 c = 0; c < layout.columnCount(); c++) {
        RowOperations::gather(rows, identity, chunk.columns[c], identity, count, layout.offsets[c], c);
    }
    chunk.count = count;
    hashChunk(chunk, hashes);
}

void PRLHashTable::combine(PRLHashTable& other) {
    if (other.layout.types != layout.types || other.layout.aggregates.size() != layout.aggregates.size()) {
        ErrorHandler::errorGeneric(COMBINE_KIND_ERROR);
    }
    DataChunk chunk;
    chunk.initialize(other.types);
    for (uint64 position = 0; position < other.entryCount; position += STANDARD_VECTOR_SIZE) {
        chunk.reset();
        other.scan(position, chunk, STANDARD_VECTOR_SIZE);
        addChunk(chunk);
    }
}

void PRLHashTable::partition(std::vector<std::unique_ptr<PRLHashTable>>& parts, uint64 shift) {
    if (shift == 0 || shift >= 64 || parts.size() < (uint64(1) << (64 - shift))) {
        ErrorHandler::errorGeneric(PARTITION_SHIFT_ERROR);
    }
    struct PartBuffer {
        Vector addresses{addressType()};
        Vector hashes{hashType()};
        uint64 count = 0;
    };
    std::vector<PartBuffer> buffers(uint64(1) << (64 - shift));
    auto flush = [&](uint64 part) {
        PartBuffer& buffer = buffers[part];
        if (!parts[part]) {
            parts[part] = std::make_unique<PRLHashTable>(bufferManager, types, PARTITION_CAPACITY, true);
        }
        parts[part]->move(buffer.addresses, buffer.hashes, buffer.count);
        buffer.count = 0;
    };
    Vector rows(addressType());
    Vector hashes(hashType());
    uint64 position = 0;
    while (uint64 rowsRead = scanRawEntries(position, rows, hashes, STANDARD_VECTOR_SIZE)) {
        auto* rowData = reinterpret_cast<data_ptr_t*>(rows.getData());
        auto* hashData = reinterpret_cast<uint64*>(hashes.getData());
        for (uint64 i = 0; i < rowsRead; i++) {
            const uint64 part = hashData[i] >> shift;
            PartBuffer& buffer = buffers[part];
            reinterpret_cast<data_ptr_t*>(buffer.addresses.getData())[buffer.count] = rowData[i];
            reinterpret_cast<uint64*>(buffer.hashes.getData())[buffer.count] = hashData[i];
            if (++buffer.count == STANDARD_VECTOR_SIZE) {
                flush(part);
            }
        }
    }
    for (uint64 part = 0; part < buffers.size(); part++) {
        if (buffers[part].count > 0) {
            flush(part);
        }
    }
}

Vector PRLHashTable::move(Vector& addresses, Vector& hashes, uint64 count) {
    uint64 newCount;
    return move(addresses, hashes, count, nullptr, newCount);
}

Vector PRLHashTable::move(Vector& addresses, Vector& hashes, uint64 count, SelectionVector* newRows,
                          uint64& newCount) {
    newCount = 0;
    Vector result(addressType());
    if (count == 0) {
        return result;
    }
    if (count > STANDARD_VECTOR_SIZE) {
        ErrorHandler::errorGeneric(CHUNK_TOO_LARGE_ERROR);
    }
    if (packing) {
        leavePackedForm();
    }
    DataChunk chunk;
    chunk.initialize(types);
    const SelectionVector identity;
    for (uint64 c = 0; c < layout.columnCount(); c++) {
        RowOperations::gather(addresses, identity, chunk.columns[c], identity, count, layout.offsets[c], c);
    }
    chunk.count = count;
    uint64 foundCount;
    findOrCreateGroupsInternal(hashes, chunk, result, foundCount, newCount, true, nullptr, newRows);
    return result;
}

bool PRLHashTable::overLoaded(uint64 rows) const { return overLoaded(rows, capacity); }

bool PRLHashTable::overLoaded(uint64 rows, uint64 slotCount) const {
    // Packed probes read only slots, where a long run costs a second cache line: they keep
    // the runs shorter for a few more bytes per row.
    return rows >= slotCount || (packing ? rows * 2 > slotCount : rows * 4 > slotCount * 3);
}

void PRLHashTable::growFor(uint64 rows) {
    uint64 newCapacity = capacity;
    while (overLoaded(rows, newCapacity)) {
        if (newCapacity >= MAXIMUM_CAPACITY) {
            ErrorHandler::errorGeneric(HASH_TABLE_CAPACITY_ERROR);
        }
        newCapacity *= 2;
    }
    if (newCapacity != capacity) {
        rebuildSlots(newCapacity, entryCount);
    }
}

void PRLHashTable::resize(uint64 newCapacity) {
    validateCapacity(newCapacity);
    // A smaller array than the rows need would leave no empty slot to end a probe.
    while (overLoaded(entryCount, newCapacity)) {
        newCapacity *= 2;
    }
    rebuildSlots(newCapacity, entryCount);
}

void PRLHashTable::rebuildSlots(uint64 newCapacity, uint64 rowCount) {
    validateCapacity(newCapacity);
    const uint64 slotBytes = sizeof(HTEntry64) * (packing ? packing->words() : 1);
    std::unique_ptr<BufferHandle> handle = bufferManager.allocate(newCapacity * slotBytes);
    std::memset(handle->ptr(), 0, newCapacity * slotBytes);
    std::unique_ptr<BufferHandle> oldHandle = std::move(slotsHandle);
    const uint64 oldCapacity = capacity;
    slotsHandle = std::move(handle);
    slots = reinterpret_cast<HTEntry64*>(slotsHandle->ptr());
    capacity = newCapacity;
    bitmask = newCapacity - 1;
    positionShift = SlotPosition::shiftFor(newCapacity);

    if (packing) {
        if (rowCount > 0) {
            // Homes are the top bits of the mixed key, so walking the old slots in order fills
            // the new array nearly in order too: no random writes, no reads of the rows.
            refillPackedSlots(reinterpret_cast<const uint64*>(oldHandle->ptr()), oldCapacity);
        }
        return;
    }
    Vector rows(addressType());
    Vector hashes(hashType());
    auto* rowData = reinterpret_cast<data_ptr_t*>(rows.getData());
    for (uint64 start = 0; start < rowCount; start += STANDARD_VECTOR_SIZE) {
        const uint64 batch = std::min(STANDARD_VECTOR_SIZE, rowCount - start);
        for (uint64 i = 0; i < batch; i++) {
            rowData[i] = rowAt(start + i);
        }
        rowHashes(rows, batch, hashes);
        insertSlots(rows, hashes, batch);
    }
}

void PRLHashTable::insertSlots(Vector& rows, Vector& hashes, uint64 count) {
    auto* rowData = reinterpret_cast<data_ptr_t*>(rows.getData());
    auto* hashData = reinterpret_cast<const uint64*>(hashes.getData());
    for (uint64 i = 0; i < count; i++) {
        if (i + PROBE_PREFETCH_DISTANCE < count) {
            __builtin_prefetch(&slots[SlotPosition::home(hashData[i + PROBE_PREFETCH_DISTANCE], positionShift)], 1);
        }
        uint64 position = SlotPosition::home(hashData[i], positionShift);
        while (!slots[position].empty()) {
            position = (position + 1) & bitmask;
        }
        slots[position] = HTEntry64(HTEntry64::saltOf(hashData[i]), rowData[i]);
    }
}

std::unique_ptr<BufferHandle> PRLHashTable::allocateBlock() {
    const uint64 blockBytes = std::max(BLOCK_SIZE, rowWidth);
    std::unique_ptr<BufferHandle> handle = bufferManager.allocate(blockBytes);
    if (!HTEntry64::addressFits(handle->ptr() + blockBytes)) {
        ErrorHandler::errorGeneric(ROW_ADDRESS_RANGE_ERROR);
    }
    return handle;
}

void PRLHashTable::newBlock() {
    if (spareBlocks.empty()) {
        blocks.push_back(allocateBlock());
    } else {
        blocks.push_back(std::move(spareBlocks.back()));
        spareBlocks.pop_back();
    }
    blockPointers.push_back(blocks.back()->ptr());
    lastBlockFill = 0;
}

void PRLHashTable::reserveRows(uint64 count) {
    uint64 room = blocks.empty() ? 0 : rowsPerBlock - lastBlockFill;
    room += spareBlocks.size() * rowsPerBlock;
    while (room < count) {
        spareBlocks.push_back(allocateBlock());
        room += rowsPerBlock;
    }
}

data_ptr_t PRLHashTable::nextRow() {
    if (blocks.empty() || lastBlockFill == rowsPerBlock) {
        newBlock();
    }
    return blockPointers.back() + (lastBlockFill++) * rowWidth;
}

std::string PRLHashTable::toString(bool onlyOccupied) const {
    std::ostringstream text;
    text << "ProbeRLHashTable - " << capacity << " - " << entryCount << " - " << (tableFlag ? 1 : 0) << "\n";
    text << "Hash :\n";
    const uint64 blockBytes = rowsPerBlock * rowWidth;
    for (uint64 s = 0; s < capacity; s++) {
        if (packing) {
            const uint64 words = packing->words();
            const auto* slot = reinterpret_cast<const uint64*>(slots) + s * words;
            if (std::all_of(slot, slot + words, [](uint64 word) { return word == 0; })) {
                if (!onlyOccupied) {
                    text << "0 - 0 - 0\n";
                }
                continue;
            }
            text << "key";
            for (uint64 w = 0; w < words; w++) {
                text << " - " << (slot[w] ^ PACKED_SLOT_FLIP);
            }
            text << "\n";
            continue;
        }
        const HTEntry64 slot = slots[s];
        if (slot.empty()) {
            if (!onlyOccupied) {
                text << "0 - 0 - 0\n";
            }
            continue;
        }
        for (uint64 b = 0; b < blockPointers.size(); b++) {
            if (slot.row() >= blockPointers[b] && slot.row() < blockPointers[b] + blockBytes) {
                text << b + 1 << " - " << uint64(slot.row() - blockPointers[b]) / rowWidth << " - " << slot.salt()
                     << "\n";
                break;
            }
        }
    }
    text << "\nPayload : \n";
    DataChunk packedRow;
    if (packing) {
        packedRow.initialize(types);
    }
    for (uint64 r = 0; r < entryCount; r++) {
        const data_ptr_t row = rowAt(r);
        text << r / rowsPerBlock << " - " << r % rowsPerBlock << " - " << reinterpret_cast<uint64>(row);
        if (packing) {
            packing->unpack(reinterpret_cast<const uint64*>(row), 1, packedRow, types.size(), 0);
            for (uint64 c = 0; c < types.size(); c++) {
                text << " - " << packedRow.getValue(c, 0).toString();
            }
            text << "\n";
            continue;
        }
        for (uint64 c = 0; c < layout.columnCount(); c++) {
            const Value value = layout.rowIsValid(row, c)
                                    ? Value::cast(layout.types[c].getPhysicalType(), row + layout.offsets[c])
                                    : Value::null();
            text << " - " << value.toString();
        }
        for (uint64 a = 0; a < layout.aggregates.size(); a++) {
            const AggregateFunction& aggregate = *layout.aggregates[a];
            const PhysicalType resultType = aggregate.returnType.getPhysicalType();
            uint8 result[sizeof(OrvaString)] = {};
            const bool valid = aggregate.stateFinalize(row + layout.offsets[layout.columnCount() + a], result);
            text << " - " << (valid ? Value::cast(resultType, result) : Value::null()).toString();
        }
        text << "\n";
    }
    return text.str();
}

} // namespace orvane
