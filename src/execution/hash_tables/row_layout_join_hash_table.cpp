#include "execution/hash_tables/row_layout_join_hash_table.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "core/common_type.hpp"
#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/run_on_threads.hpp"
#include "core/types.hpp"
#include "core/vector.hpp"
#include "engine/storage/buffer_handle.hpp"
#include "engine/storage/buffer_manager.hpp"
#include "execution/hash_tables/join_row_cells.hpp"
#include "execution/rows/row_operations.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/row_table_types.hpp"

namespace orvane {

namespace {

// Row blocks from this size on are allocated here rather than by the base class; expectRows
// sizes them up to the maximum.
constexpr uint64 LARGE_BLOCK_BYTES = uint64(4) << 20;
constexpr uint64 MAXIMUM_BLOCK_BYTES = uint64(16) << 20;
// Rows per thread below which linking rows into slots is not worth another thread.
constexpr uint64 PARALLEL_LINK_ROWS = 16384;

std::vector<uint64> leadingColumns(uint64 count) {
    std::vector<uint64> columns(count);
    for (uint64 i = 0; i < count; i++) {
        columns[i] = i;
    }
    return columns;
}

// The bytes of a large row block one sink has the kernel fill at a time.
constexpr uint64 PREFAULT_SLICE_BYTES = uint64(2) << 20;

// Asks the kernel to fill the pages inside [start, start + size) at once. Only a request:
// where it declines, the pages fault in as they are written.
void prefaultRows(data_ptr_t start, uint64 size) {
    const uint64 page = static_cast<uint64>(sysconf(_SC_PAGESIZE));
    const uint64 first = (reinterpret_cast<uint64>(start) + page - 1) & ~(page - 1);
    const uint64 last = (reinterpret_cast<uint64>(start) + size) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    }
#endif
}

// Columns after the keys and payloads: the key hash and the next row of the chain.
constexpr uint64 TRAILING_COLUMNS = 2;

// The stored key and payload column types.
std::vector<LogicalType> storedTypes(const RowLayoutJoinHashTable& table) {
    std::vector<LogicalType> types = table.getLayout().types;
    types.resize(types.size() - TRAILING_COLUMNS);
    return types;
}

} // namespace

RowLayoutJoinHashTable::RowLayoutJoinHashTable(BufferManager& bufferManager,
                                               const std::vector<LogicalType>& sourceTypes,
                                               const std::vector<uint64>& keys, const std::vector<uint64>& payloads,
                                               uint64 capacity, bool flag)
    : PRLHashTable(bufferManager), keys(keys), payloads(payloads), sourceColumnCount(sourceTypes.size()),
      initialCapacity(nextPowerOfTwo(std::max<uint64>(capacity, 1))), directory(bufferManager) {
    columns = keys;
    columns.insert(columns.end(), payloads.begin(), payloads.end());
    std::vector<LogicalType> layoutTypes;
    for (uint64 column : columns) {
        if (column >= sourceTypes.size()) {
            ErrorHandler::errorGeneric(JOIN_COLUMN_POSITION_ERROR);
        }
        layoutTypes.push_back(sourceTypes[column]);
    }
    layoutTypes.push_back(hashType());
    // The chain link, an address stored as a 64-bit word.
    layoutTypes.push_back(hashType());
    // One slot for the base class: the chains live in the directory.
    initialize(layoutTypes, 1, flag);
    directory.setRowOffsets(hashOffset(), nextOffset());
    payloadTypes.assign(layoutTypes.begin() + keys.size(), layoutTypes.end() - TRAILING_COLUMNS);
    fixedWidth = true;
    // One validity byte holds every column's flag.
    rowWise = layout.validityWidth == 1;
    for (uint64 c = 0; c < columns.size(); c++) {
        const PhysicalType type = layout.types[c].getPhysicalType();
        const bool fixed = typeIsConstantSize(type);
        const bool key = c < keys.size();
        // Integer keys compare bytewise; floating keys (0.0 and -0.0, NaN) take the generic probe.
        const bool integer = type >= PhysicalType::TINYINT && type <= PhysicalType::UBIGINT;
        fixedWidth = fixedWidth && (key ? integer : fixed);
        rowWise = rowWise && fixed;
        (key ? fixedKeys : fixedPayloads).push_back({c, layout.offsets[c], fixed ? getPhysicalTypeSize(type) : 0});
    }
}

bool RowLayoutJoinHashTable::checksTypes(const std::vector<LogicalType>& sourceTypes) const {
    for (uint64 i = 0; i < columns.size(); i++) {
        if (columns[i] >= sourceTypes.size() || layout.types[i] != sourceTypes[columns[i]]) {
            return false;
        }
    }
    return true;
}

bool RowLayoutJoinHashTable::checkKeysAndPayloads(const std::vector<uint64>& otherKeys,
                                                  const std::vector<uint64>& otherPayloads) const {
    auto sameSet = [](std::vector<uint64> left, std::vector<uint64> right) {
        std::sort(left.begin(), left.end());
        std::sort(right.begin(), right.end());
        return left == right;
    };
    return sameSet(keys, otherKeys) && sameSet(payloads, otherPayloads);
}

void RowLayoutJoinHashTable::addChunk(DataChunk& chunk) {
    if (chunk.count == 0) {
        return;
    }
    for (uint64 column : columns) {
        if (column >= chunk.columnCount()) {
            ErrorHandler::errorGeneric(JOIN_COLUMN_POSITION_ERROR);
        }
    }
    DataChunk rows;
    rows.initAndReference(chunk, columns);
    addLayoutRows(rows);
}

void RowLayoutJoinHashTable::addLayoutRows(DataChunk& rows) {
    const uint64 n = rows.count;
    if (n == 0) {
        return;
    }
    if (rows.columnCount() != columns.size()) {
        ErrorHandler::errorGeneric(CHUNK_LAYOUT_ERROR);
    }
    ready.store(false, std::memory_order_release);
    Vector hashes(hashType(), std::max(n, STANDARD_VECTOR_SIZE));
    hashChunk(rows, hashes, leadingColumns(keyCount()));
    DataChunk staging;
    staging.initializeEmpty(layout.types);
    for (uint64 c = 0; c < columns.size(); c++) {
        staging.columns[c].reference(rows.columns[c]);
    }
    // The link column is written when the row is chained; until then it holds anything.
    staging.columns[columns.size()].reference(hashes);
    staging.columns[columns.size() + 1].reference(hashes);
    staging.count = n;
    std::unique_ptr<VectorData[]> data = staging.orrify();
    Vector addresses(addressType(), std::max(n, STANDARD_VECTOR_SIZE));
    const bool linkNow = newBlocks(n, addresses);
    if (rowWise) {
        writeRows(data.get(), reinterpret_cast<const uint64*>(hashes.getData()),
                  reinterpret_cast<data_ptr_t*>(addresses.getData()), n);
    } else {
        RowOperations::scatter(staging, data.get(), layout, addresses, *stringHeap, SelectionVector(), n);
    }
    if (linkNow) {
        // The rows are still in cache: chained now, finalize has nothing left to do for them.
        directory.link(reinterpret_cast<data_ptr_t*>(addresses.getData()), n);
    }
}

void RowLayoutJoinHashTable::writeRows(const VectorData* data, const uint64* hashes, data_ptr_t const* places,
                                       uint64 count) const {
    const uint64 hashAt = hashOffset();
    for (uint64 i = 0; i < count; i++) {
        data_ptr_t row = places[i];
        uint8 validity = 0xFF;
        for (const std::vector<FixedCell>* cells : {&fixedKeys, &fixedPayloads}) {
            for (const FixedCell& cell : *cells) {
                const VectorData& view = data[cell.column];
                const uint64 index = view.sel->getIndex(i);
                if (view.validity != nullptr && !view.validity->rowIsValid(index)) {
                    validity &= static_cast<uint8>(~(1u << cell.column));
                }
                copyCell(row + cell.offset, view.data + index * cell.width, cell.width);
            }
        }
        row[0] = validity;
        std::memcpy(row + hashAt, &hashes[i], sizeof(uint64));
    }
}

bool RowLayoutJoinHashTable::newBlocks(uint64 count, Vector& addresses) {
    // Runs of consecutive places: (first place, rows), noted under the lock because another
    // thread may grow the block list meanwhile.
    std::vector<std::pair<data_ptr_t, uint64>> runs;
    bool linkNow;
    data_ptr_t prefault = nullptr;
    uint64 prefaultSize = 0;
    {
        std::unique_lock<std::mutex> guard(buildMutex);
        // Blocks come from the reserve, so a failed allocation changes nothing. One sink at a
        // time allocates, outside the lock: an allocation may wait on the kernel, and sinks
        // with room need not wait with it, while sinks without room wait for that one block
        // rather than each allocating its own.
        while (reservedRoom() < count) {
            if (allocatingBlock) {
                blockAllocated.wait(guard);
                continue;
            }
            reserveBlock(guard);
        }
        uint64 left = count;
        while (left > 0) {
            if (blocks.empty() || lastBlockFill == rowsPerBlock) {
                newBlock();
            }
            const uint64 taken = std::min(left, rowsPerBlock - lastBlockFill);
            runs.emplace_back(blockPointers.back() + lastBlockFill * rowWidth, taken);
            lastBlockFill += taken;
            left -= taken;
        }
        entryCount += count;
        linkNow = directory.getCapacity() > 0 && !directory.overLoaded(entryCount);
        (linkNow ? linkedOnAdd : unlinkedOnAdd) = true;
        // Large blocks are made while the current one still has room, and each sink has the
        // kernel fill one 2 MiB slice of the next before it is needed: sinks that fault in
        // pages of one slice together queue on the kernel's lock of its page table.
        if (rowsPerBlock * rowWidth >= LARGE_BLOCK_BYTES) {
            if (spareBlocks.empty() && !allocatingBlock) {
                reserveBlock(guard);
            }
            if (!spareBlocks.empty() && prefaultedBytes < rowsPerBlock * rowWidth) {
                prefault = spareBlocks.back()->ptr() + prefaultedBytes;
                prefaultSize = std::min(PREFAULT_SLICE_BYTES, rowsPerBlock * rowWidth - prefaultedBytes);
                prefaultedBytes += prefaultSize;
            }
        }
    }
    if (prefault != nullptr) {
        prefaultRows(prefault, prefaultSize);
    }
    addresses.setVectorType(VectorType::FLAT);
    auto* places = reinterpret_cast<data_ptr_t*>(addresses.getData());
    uint64 written = 0;
    for (const auto& [first, rows] : runs) {
        for (uint64 r = 0; r < rows; r++) {
            places[written++] = first + r * rowWidth;
        }
    }
    return linkNow;
}

void RowLayoutJoinHashTable::expectRows(uint64 rows, uint64 threads) {
    std::lock_guard<std::mutex> guard(buildMutex);
    if (rows > 0 && entryCount == 0 && directory.getCapacity() == 0) {
        directory.reset(JoinChainDirectory::capacityFor(rows, initialCapacity), threads);
    }
    if (!blocks.empty() || !spareBlocks.empty()) {
        return;
    }
    // About a sixteenth of the rows per block, so that the last block's unused room stays small.
    const uint64 blockBytes = std::min(nextPowerOfTwo(std::max<uint64>(rows / 16, 1) * rowWidth), MAXIMUM_BLOCK_BYTES);
    if (blockBytes >= LARGE_BLOCK_BYTES) {
        rowsPerBlock = blockBytes / rowWidth;
    }
}

// Row blocks stay on the kernel's usual pages: on a host short of free 2 MiB pages, faulting in
// hundreds of MiB of them stalls every sink on compaction. The directory, read at random by
// every probe, takes them.
void RowLayoutJoinHashTable::reserveBlock(std::unique_lock<std::mutex>& guard) {
    allocatingBlock = true;
    const uint64 blockRows = rowsPerBlock;
    guard.unlock();
    std::unique_ptr<BufferHandle> block;
    try {
        block = allocateRowBlock(blockRows);
    } catch (...) {
        guard.lock();
        allocatingBlock = false;
        blockAllocated.notify_all();
        throw;
    }
    guard.lock();
    allocatingBlock = false;
    blockAllocated.notify_all();
    // expectRows may have resized the blocks meanwhile; a block of the old size goes.
    if (blockRows == rowsPerBlock) {
        if (spareBlocks.empty()) {
            prefaultedBytes = 0;
        }
        spareBlocks.push_back(std::move(block));
    }
}

std::unique_ptr<BufferHandle> RowLayoutJoinHashTable::allocateRowBlock(uint64 blockRows) {
    const uint64 bytes = blockRows * rowWidth;
    if (bytes < LARGE_BLOCK_BYTES) {
        return allocateBlock();
    }
    std::unique_ptr<BufferHandle> handle = bufferManager.allocate(bytes);
    if (!HTEntry64::addressFits(handle->ptr() + bytes)) {
        ErrorHandler::errorGeneric(ROW_ADDRESS_RANGE_ERROR);
    }
    return handle;
}

uint64 RowLayoutJoinHashTable::reservedRoom() const {
    const uint64 current = blocks.empty() ? 0 : rowsPerBlock - lastBlockFill;
    return current + spareBlocks.size() * rowsPerBlock;
}

void RowLayoutJoinHashTable::rowHashes(Vector& rows, uint64 count, Vector& hashes) {
    const auto* rowData = reinterpret_cast<const data_ptr_t*>(rows.getData());
    auto* hashData = reinterpret_cast<uint64*>(hashes.getData());
    const uint64 offset = hashOffset();
    for (uint64 i = 0; i < count; i++) {
        std::memcpy(&hashData[i], rowData[i] + offset, sizeof(uint64));
    }
    hashes.setVectorType(VectorType::FLAT);
}

void RowLayoutJoinHashTable::linkRows(uint64 from, uint64 to, uint64 threads) {
    auto linkRange = [this](uint64 first, uint64 last) {
        data_ptr_t rows[STANDARD_VECTOR_SIZE];
        for (uint64 start = first; start < last; start += STANDARD_VECTOR_SIZE) {
            const uint64 batch = std::min(STANDARD_VECTOR_SIZE, last - start);
            for (uint64 i = 0; i < batch; i++) {
                rows[i] = rowAt(start + i);
            }
            directory.link(rows, batch);
        }
    };
    const uint64 workers = std::min<uint64>((to - from) / PARALLEL_LINK_ROWS, threads);
    if (workers <= 1) {
        linkRange(from, to);
        return;
    }
    // Slices of whole 1024-row batches, one per thread.
    const uint64 batches = (to - from + STANDARD_VECTOR_SIZE - 1) / STANDARD_VECTOR_SIZE;
    runOnThreads(workers, [&](uint64 t) {
        const uint64 first = from + batches * t / workers * STANDARD_VECTOR_SIZE;
        const uint64 last = std::min(to, from + batches * (t + 1) / workers * STANDARD_VECTOR_SIZE);
        linkRange(first, last);
    });
}

void RowLayoutJoinHashTable::finalize(uint64 threads) {
    std::lock_guard<std::mutex> guard(buildMutex);
    if (ready.load(std::memory_order_acquire)) {
        return;
    }
    const uint64 rows = entryCount;
    if (unlinkedOnAdd) {
        // Rows chained on add next to rows that were not cannot be told apart: all are chained anew.
        if (linkedOnAdd || directory.overLoaded(rows)) {
            directory.reset(JoinChainDirectory::capacityFor(rows, initialCapacity), threads);
            insertedRows = 0;
        }
        linkRows(insertedRows, rows, threads);
    }
    insertedRows = rows;
    linkedOnAdd = false;
    unlinkedOnAdd = false;
    ready.store(true, std::memory_order_release);
}

void RowLayoutJoinHashTable::combine(PRLHashTable& other) {
    auto* joinTable = dynamic_cast<RowLayoutJoinHashTable*>(&other);
    if (joinTable == nullptr || joinTable->layout.types != layout.types) {
        ErrorHandler::errorGeneric(COMBINE_KIND_ERROR);
    }
    insert(*joinTable, *this);
}

std::vector<LogicalType> RowLayoutJoinHashTable::sourceTypesFor(std::vector<LogicalType> layoutTypes) const {
    std::vector<LogicalType> sourceTypes(sourceColumnCount, LogicalType(LogicalTypeId::UNKNOWN));
    for (uint64 i = 0; i < columns.size(); i++) {
        sourceTypes[columns[i]] = layoutTypes[i];
    }
    return sourceTypes;
}

void RowLayoutJoinHashTable::cast(BufferManager& bufferManager, std::unique_ptr<RowLayoutJoinHashTable>& table,
                                  std::vector<LogicalType> sourceTypes) {
    if (table->checksTypes(sourceTypes)) {
        return;
    }
    auto rebuilt = std::make_unique<RowLayoutJoinHashTable>(bufferManager, sourceTypes, table->keys, table->payloads,
                                                            table->initialCapacity, table->tableFlag);
    insert(*table, *rebuilt);
    table = std::move(rebuilt);
}

void RowLayoutJoinHashTable::castAndCombine(BufferManager& bufferManager,
                                            std::unique_ptr<RowLayoutJoinHashTable>& target,
                                            RowLayoutJoinHashTable& source) {
    const std::vector<LogicalType> targetTypes = storedTypes(*target);
    const std::vector<LogicalType> sourceTypes = storedTypes(source);
    if (targetTypes.size() != sourceTypes.size()) {
        ErrorHandler::errorGeneric(COMBINE_KIND_ERROR);
    }
    std::vector<LogicalType> common;
    for (uint64 i = 0; i < targetTypes.size(); i++) {
        common.push_back(getCommonType(targetTypes[i], sourceTypes[i], Operator::NONE));
    }
    if (common != targetTypes) {
        auto rebuilt =
            std::make_unique<RowLayoutJoinHashTable>(bufferManager, target->sourceTypesFor(common), target->keys,
                                                     target->payloads, target->initialCapacity, target->tableFlag);
        insert(*target, *rebuilt);
        target = std::move(rebuilt);
    }
    insert(source, *target);
}

void insert(RowLayoutJoinHashTable& source, RowLayoutJoinHashTable& target) {
    const std::vector<LogicalType> sourceTypes = storedTypes(source);
    const std::vector<LogicalType> targetTypes = storedTypes(target);
    if (sourceTypes.size() != targetTypes.size()) {
        ErrorHandler::errorGeneric(COMBINE_KIND_ERROR);
    }
    DataChunk read;
    read.initialize(sourceTypes);
    DataChunk converted;
    converted.initialize(targetTypes);
    for (uint64 position = 0; position < source.getSize(); position += STANDARD_VECTOR_SIZE) {
        read.reset();
        converted.reset();
        source.scan(position, read, STANDARD_VECTOR_SIZE);
        read.cast(converted);
        converted.count = read.count;
        target.addLayoutRows(converted);
    }
}

} // namespace orvane
