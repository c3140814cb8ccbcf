#include "execution/hash_tables/scratch_vector.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"

#include <algorithm>
#include <bit>
#include <sstream>
#include <functional>
#include <thread>

#include "core/common_type.hpp"
#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/run_on_threads.hpp"
#include "core/vector.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/row_table_types.hpp"

namespace orvane {

namespace {

uint64 nextStagingId() {
    static std::atomic<uint64> last = 0;
    return ++last;
}

} // namespace

PartitionedPRLHashTable::PartitionedPRLHashTable(BufferManager& bufferManager, const std::vector<LogicalType>& types,
                                                 uint64 partitionCount)
    : PartitionedPRLHashTable(bufferManager, partitionCount) {
    initialize(types);
}

PartitionedPRLHashTable::PartitionedPRLHashTable(BufferManager& bufferManager, uint64 partitionCount)
    : bufferManager(bufferManager), partitionCount(validatedPartitionCount(partitionCount)),
      partitionShift(uint64(std::countl_zero(partitionCount)) + 1), stagingId(nextStagingId()),
      partitionMutexes(new PartitionMutex[partitionCount]) {}

PartitionedPRLHashTable::~PartitionedPRLHashTable() = default;

void PartitionedPRLHashTable::initialize(const std::vector<LogicalType>& columnTypes) {
    setTypes(columnTypes);
    size = 0;
    partitions.clear();
    partitions.resize(partitionCount);
}

void PartitionedPRLHashTable::setTypes(const std::vector<LogicalType>& newTypes) {
    types = newTypes;
    packing = PackedRowKeys::forTypes(types);
}

std::unique_ptr<PRLHashTable> PartitionedPRLHashTable::newPartition(BufferManager& bufferManager,
                                                                   const std::vector<LogicalType>& types,
                                                                   uint64 capacity) {
    auto partition = std::make_unique<PRLHashTable>(bufferManager, types, capacity, true);
    partition->allowPackedKeys();
    return partition;
}

PRLHashTable& PartitionedPRLHashTable::partitionTable(uint64 partition) {
    if (!partitions[partition]) {
        partitions[partition] = newPartition(bufferManager, types, PRLHashTable::PARTITION_CAPACITY);
    }
    return *partitions[partition];
}

void PartitionedPRLHashTable::addChunk(DataChunk& chunk) {
    ScratchVector hashes(hashType(), chunk.count);
    PRLHashTable::hashChunk(chunk, hashes.get());
    uint64 newCount = 0;
    addChunkInternal(hashes.get(), chunk, newCount, nullptr);
}

void PartitionedPRLHashTable::addChunk(Vector& hashes, DataChunk& chunk) {
    uint64 newCount = 0;
    addChunkInternal(hashes, chunk, newCount, nullptr);
}

void PartitionedPRLHashTable::addChunk(DataChunk& chunk, uint64& newCount, SelectionVector& newRows) {
    ScratchVector hashes(hashType(), chunk.count);
    PRLHashTable::hashChunk(chunk, hashes.get());
    addChunkInternal(hashes.get(), chunk, newCount, &newRows);
}

namespace {

// Rounds over the held partitions before a thread sleeps on one of them.
constexpr uint64 SPIN_ROUNDS = 64;

void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The arrays of one routed call, kept per thread and reused: inserts come a chunk at a time
// from every thread, and fresh arrays per call would cost about as much as routing the chunk.
// A thread routes one chunk at a time.
struct RoutingScratch {
    std::vector<uint64> starts;
    std::vector<uint64> fill;
    std::vector<uint64> partitionOfRow;
    std::vector<sel_t> routed;
    std::vector<sel_t> fresh;
    std::vector<sel_t> groupNew;
    std::vector<uint64> groupKeys;
    std::vector<uint64> keys;
    std::vector<uint8> misfit;
    std::vector<uint64> freshCount;
    std::vector<uint64> waiting;

    static RoutingScratch& forCall(uint64 rows, uint64 partitions) {
        thread_local RoutingScratch scratch;
        if (scratch.routed.size() < rows) {
            for (auto* array : {&scratch.partitionOfRow, &scratch.groupKeys, &scratch.keys}) {
                array->resize(rows);
            }
            for (auto* array : {&scratch.routed, &scratch.fresh, &scratch.groupNew}) {
                array->resize(rows);
            }
            scratch.misfit.resize(rows);
        }
        if (scratch.starts.size() < partitions + 1) {
            scratch.starts.resize(partitions + 1);
            for (auto* array : {&scratch.fill, &scratch.freshCount, &scratch.waiting}) {
                array->resize(partitions);
            }
        }
        return scratch;
    }
};

// The chunk's rows packed into the scratch's keys, or nullptr unless every row packs.
const uint64* packedKeysOf(const std::optional<PackedRowKeys>& packing, DataChunk& chunk, RoutingScratch& scratch) {
    if (!packing || !packing->accepts(chunk)) {
        return nullptr;
    }
    std::unique_ptr<VectorData[]> columns = chunk.orrify();
    const uint64 misfits = packing->pack(columns.get(), chunk.count, scratch.keys.data(), scratch.misfit.data());
    return misfits == 0 ? scratch.keys.data() : nullptr;
}

} // namespace

PartitionedPRLHashTable::PartitionRouting PartitionedPRLHashTable::route(Vector& hashes, uint64 n) const {
    VectorData hashData;
    hashes.orrify(n, hashData);
    const auto* hashValues = reinterpret_cast<const uint64*>(hashData.data);
    RoutingScratch& scratch = RoutingScratch::forCall(n, partitionCount);
    uint64* starts = scratch.starts.data();
    uint64* partitionOfRow = scratch.partitionOfRow.data();
    std::fill(starts, starts + partitionCount + 1, 0);
    for (uint64 i = 0; i < n; i++) {
        partitionOfRow[i] = partitionOf(hashValues[hashData.sel->getIndex(i)]);
        starts[partitionOfRow[i] + 1]++;
    }
    for (uint64 p = 0; p < partitionCount; p++) {
        starts[p + 1] += starts[p];
    }
    uint64* fill = scratch.fill.data();
    std::copy(starts, starts + partitionCount, fill);
    SelectionVector rows(scratch.routed.data());
    for (uint64 i = 0; i < n; i++) {
        rows.setIndex(fill[partitionOfRow[i]]++, i);
    }
    return PartitionRouting{starts, rows};
}

template <class VisitPartition>
void PartitionedPRLHashTable::visitPartitionGroup(uint64 p, const PartitionRouting& routing, Vector& hashes,
                                                  DataChunk& chunk, VisitPartition&& visit) {
    const uint64 n = chunk.count;
    const uint64 rows = routing.starts[p + 1] - routing.starts[p];
    SelectionVector partitionRows(routing.rows.data() + routing.starts[p]);
    DataChunk view;
    Vector hashView(hashes);
    if (rows < n) {
        view.initAndReference(chunk);
        view.slice(partitionRows, rows);
        hashView.slice(partitionRows, rows);
    }
    visit(p, rows < n ? view : chunk, hashView, partitionRows);
}

template <class VisitPartition>
void PartitionedPRLHashTable::forEachPartitionGroup(Vector& hashes, DataChunk& chunk, VisitPartition&& visit) {
    PartitionRouting routing = route(hashes, chunk.count);
    for (uint64 p = 0; p < partitionCount; p++) {
        if (routing.starts[p + 1] > routing.starts[p]) {
            visitPartitionGroup(p, routing, hashes, chunk, visit);
        }
    }
}

uint64 PartitionedPRLHashTable::insertGroup(uint64 p, const PartitionRouting& routing, Vector& hashes,
                                            DataChunk& chunk, const uint64* keys, SelectionVector& fresh) {
    // Already sized by the routing of this chunk: nothing moves.
    RoutingScratch& scratch = RoutingScratch::forCall(chunk.count, partitionCount);
    SelectionVector groupNew(scratch.groupNew.data());
    const uint64 begin = routing.starts[p];
    const uint64 count = routing.starts[p + 1] - begin;
    PRLHashTable& table = partitionTable(p);
    uint64 groupNewCount = 0;
    if (keys != nullptr && table.packedKeys() == packing) {
        uint64* groupKeys = scratch.groupKeys.data();
        for (uint64 k = 0; k < count; k++) {
            groupKeys[k] = keys[routing.rows.getIndex(begin + k)];
        }
        table.addPackedKeys(groupKeys, count, groupNewCount, &groupNew);
    } else {
        visitPartitionGroup(p, routing, hashes, chunk, [&](uint64, DataChunk& input, Vector& hashView,
                                                           SelectionVector&) {
            ScratchVector addresses(addressType(), input.count);
            table.findOrCreateGroups(hashView, input, addresses.get(), groupNewCount, groupNew);
        });
    }
    for (uint64 k = 0; k < groupNewCount; k++) {
        fresh.setIndex(begin + k, routing.rows.getIndex(begin + groupNew.getIndex(k)));
    }
    return groupNewCount;
}

void PartitionedPRLHashTable::addChunkInternal(Vector& hashes, DataChunk& chunk, uint64& newCount,
                                               SelectionVector* newRows) {
    const uint64 n = chunk.count;
    if (n == 0) {
        return;
    }
    PartitionRouting routing = route(hashes, n);
    RoutingScratch& scratch = RoutingScratch::forCall(n, partitionCount);
    const uint64* keys = packedKeysOf(packing, chunk, scratch);
    // The new rows of partition p, as chunk positions, from entry starts[p] on.
    SelectionVector fresh(scratch.fresh.data());
    uint64* freshCount = scratch.freshCount.data();
    uint64* waiting = scratch.waiting.data();
    uint64 waitingCount = 0;
    for (uint64 p = 0; p < partitionCount; p++) {
        freshCount[p] = 0;
        if (routing.starts[p + 1] > routing.starts[p]) {
            waiting[waitingCount++] = p;
        }
    }
    uint64 added = 0;
    auto insertLocked = [&](uint64 p, std::unique_lock<std::mutex>& lock) {
        freshCount[p] = insertGroup(p, routing, hashes, chunk, keys, fresh);
        lock.unlock();
        added += freshCount[p];
    };
    // Threads that all began at partition 0 would queue behind each other through every
    // partition: each call starts elsewhere, and passes over partitions held by others.
    thread_local uint64 turn = std::hash<std::thread::id>{}(std::this_thread::get_id());
    std::rotate(waiting, waiting + (turn++ % waitingCount), waiting + waitingCount);
    uint64 idleRounds = 0;
    try {
        while (waitingCount > 0) {
            uint64 kept = 0;
            for (uint64 w = 0; w < waitingCount; w++) {
                const uint64 p = waiting[w];
                std::unique_lock<std::mutex> lock(partitionMutexes[p], std::try_to_lock);
                if (lock.owns_lock()) {
                    insertLocked(p, lock);
                } else {
                    waiting[kept++] = p;
                }
            }
            if (kept < waitingCount) {
                waitingCount = kept;
                idleRounds = 0;
            } else if (++idleRounds == SPIN_ROUNDS) {
                // Every partition left stayed held: sleep on the first rather than spin on.
                std::unique_lock<std::mutex> lock(partitionMutexes[waiting[0]]);
                insertLocked(waiting[0], lock);
                std::copy(waiting + 1, waiting + waitingCount, waiting);
                waitingCount--;
                idleRounds = 0;
            } else {
                // A partition is held for one group's inserts, a few microseconds: trying
                // again soon costs less than a sleep and a wake-up.
                spinPause();
            }
        }
    } catch (...) {
        // Rows stored in the partitions before the failing one stay stored, and counted.
        size += added;
        throw;
    }
    // One update per chunk: the shared counter is written by every inserting thread.
    size += added;
    for (uint64 p = 0; p < partitionCount; p++) {
        if (newRows != nullptr) {
            for (uint64 k = 0; k < freshCount[p]; k++) {
                newRows->setIndex(newCount + k, fresh.getIndex(routing.starts[p] + k));
            }
        }
        newCount += freshCount[p];
    }
}

PartitionedPRLHashTable::ThreadStaging& PartitionedPRLHashTable::stagingOfThisThread() {
    // The stagings this thread used last, by table; a table not among them gets a new one.
    struct Entry {
        uint64 id;
        ThreadStaging* staging;
    };
    constexpr uint64 REMEMBERED = 8;
    thread_local Entry recent[REMEMBERED] = {};
    thread_local uint64 nextSlot = 0;
    for (const Entry& entry : recent) {
        if (entry.id == stagingId) {
            return *entry.staging;
        }
    }
    auto staging = std::make_unique<ThreadStaging>();
    staging->keys.resize(partitionCount);
    ThreadStaging* made = staging.get();
    {
        std::lock_guard<std::mutex> guard(stagingMutex);
        stagings.push_back(std::move(staging));
    }
    recent[nextSlot++ % REMEMBERED] = Entry{stagingId, made};
    return *made;
}

uint64 PartitionedPRLHashTable::insertStagedKeys(uint64 p, std::vector<uint64>& keys) {
    if (keys.empty()) {
        return 0;
    }
    PRLHashTable& table = partitionTable(p);
    uint64 added = 0;
    if (table.packedKeys() == packing) {
        table.addPackedKeys(keys.data(), keys.size(), added, nullptr);
    } else {
        // The partition changed form since: its rows go in as rows.
        DataChunk chunk;
        chunk.initialize(types);
        ScratchVector hashes(hashType(), STANDARD_VECTOR_SIZE);
        ScratchVector addresses(addressType(), STANDARD_VECTOR_SIZE);
        SelectionVector newRows(STANDARD_VECTOR_SIZE);
        for (uint64 start = 0; start < keys.size(); start += STANDARD_VECTOR_SIZE) {
            const uint64 batch = std::min(STANDARD_VECTOR_SIZE, keys.size() - start);
            packing->unpack(keys.data() + start, batch, chunk, types.size(), 0);
            chunk.count = batch;
            PRLHashTable::hashChunk(chunk, hashes.get());
            uint64 batchNew = 0;
            table.findOrCreateGroups(hashes.get(), chunk, addresses.get(), batchNew, newRows);
            added += batchNew;
        }
    }
    keys.clear();
    size += added;
    return added;
}

uint64 PartitionedPRLHashTable::stageChunk(Vector& hashes, DataChunk& chunk) {
    const uint64 n = chunk.count;
    if (n == 0) {
        return 0;
    }
    RoutingScratch& scratch = RoutingScratch::forCall(n, partitionCount);
    const uint64* keys = packedKeysOf(packing, chunk, scratch);
    if (keys == nullptr) {
        uint64 added = 0;
        addChunkInternal(hashes, chunk, added, nullptr);
        return added;
    }
    ThreadStaging& staging = stagingOfThisThread();
    const PartitionRouting routing = route(hashes, n);
    uint64 added = 0;
    for (uint64 p = 0; p < partitionCount; p++) {
        std::vector<uint64>& buffer = staging.keys[p];
        for (uint64 k = routing.starts[p]; k < routing.starts[p + 1]; k++) {
            buffer.push_back(keys[routing.rows.getIndex(k)]);
        }
        if (buffer.size() < STAGE_FLUSH_KEYS) {
            continue;
        }
        std::unique_lock<std::mutex> lock(partitionMutexes[p], std::try_to_lock);
        if (!lock.owns_lock() && buffer.size() >= STAGE_LIMIT_KEYS) {
            lock.lock();
        }
        if (lock.owns_lock()) {
            added += insertStagedKeys(p, buffer);
        }
    }
    return added;
}

uint64 PartitionedPRLHashTable::flushStaged() {
    std::lock_guard<std::mutex> guard(stagingMutex);
    uint64 staged = 0;
    for (const auto& staging : stagings) {
        for (const std::vector<uint64>& keys : staging->keys) {
            staged += keys.size();
        }
    }
    if (staged == 0) {
        return 0;
    }
    std::atomic<uint64> added = 0;
    // Each partition is flushed by one thread, so no two threads wait on one mutex.
    const uint64 threads =
        staged < PARALLEL_COMBINE_ROWS ? 1 : std::min<uint64>(partitionCount, std::thread::hardware_concurrency());
    runOnThreads(threads, [&](uint64 t) {
        for (uint64 p = t; p < partitionCount; p += threads) {
            std::lock_guard<std::mutex> partitionGuard(partitionMutexes[p]);
            for (const auto& staging : stagings) {
                added += insertStagedKeys(p, staging->keys[p]);
            }
        }
    });
    return added;
}

void PartitionedPRLHashTable::discardStaged() {
    std::lock_guard<std::mutex> guard(stagingMutex);
    for (const auto& staging : stagings) {
        for (std::vector<uint64>& keys : staging->keys) {
            keys.clear();
        }
    }
}

void PartitionedPRLHashTable::selectAbsent(Vector& hashes, DataChunk& chunk, uint64& absentCount,
                                           SelectionVector& absentRows) {
    absentCount = 0;
    if (chunk.count == 0) {
        return;
    }
    ScratchVector addressScratch(addressType(), chunk.count);
    Vector& addresses = addressScratch.get();
    SelectionVector foundRows(chunk.count);
    std::vector<bool> found(chunk.count, false);
    forEachPartitionGroup(hashes, chunk, [&](uint64 p, DataChunk& input, Vector& hashView,
                                             SelectionVector& partitionRows) {
        if (!partitions[p]) {
            return;
        }
        uint64 foundCount = 0;
        partitions[p]->findOrCreateGroups(hashView, input, addresses, foundCount, false, foundRows);
        for (uint64 k = 0; k < foundCount; k++) {
            found[partitionRows.getIndex(foundRows.getIndex(k))] = true;
        }
    });
    for (uint64 i = 0; i < chunk.count; i++) {
        if (!found[i]) {
            absentRows.setIndex(absentCount++, i);
        }
    }
}

uint64 PartitionedPRLHashTable::scan(uint64 position, DataChunk& chunk, uint64 count) {
    uint64 partition = 0;
    uint64 before = 0;
    for (; partition < partitionCount; partition++) {
        const uint64 rows = partitions[partition] ? partitions[partition]->getSize() : 0;
        if (position < before + rows) {
            break;
        }
        before += rows;
    }
    uint64 local = position - before;
    DataChunk scratch;
    for (; partition < partitionCount && count > 0; partition++, local = 0) {
        if (!partitions[partition]) {
            continue;
        }
        PRLHashTable& table = *partitions[partition];
        while (count > 0 && local < table.getSize()) {
            uint64 rowsRead;
            if (chunk.count == 0 && chunk.columnCount() > 0) {
                // Nothing to append to: the rows go straight into the chunk.
                rowsRead = table.scan(local, chunk, count);
            } else {
                if (scratch.columnCount() == 0) {
                    scratch.initialize(chunk.getTypes());
                } else {
                    scratch.reset();
                }
                rowsRead = table.scan(local, scratch, std::min(count, STANDARD_VECTOR_SIZE));
                chunk.append(scratch);
            }
            if (rowsRead == 0) {
                return chunk.count;
            }
            local += rowsRead;
            count -= rowsRead;
        }
    }
    return chunk.count;
}

uint64 PartitionedPRLHashTable::scanPartition(uint64 partition, uint64 position, DataChunk& chunk, uint64 count) {
    std::lock_guard<std::mutex> guard(partitionMutexes[partition]);
    if (!partitions[partition]) {
        chunk.count = 0;
        return 0;
    }
    return partitions[partition]->scan(position, chunk, count);
}

void PartitionedPRLHashTable::combinePartition(PartitionedPRLHashTable& other, uint64 p) {
    if (!other.partitions[p] || other.partitions[p]->getSize() == 0) {
        return;
    }
    uint64 growth;
    {
        std::lock_guard<std::mutex> guard(partitionMutexes[p]);
        PRLHashTable& table = partitionTable(p);
        const uint64 before = table.getSize();
        table.combine(*other.partitions[p]);
        growth = table.getSize() - before;
    }
    size += growth;
}

void PartitionedPRLHashTable::combine(PartitionedPRLHashTable& other) {
    const uint64 shared = std::min(partitionCount, other.partitionCount);
    const uint64 threads =
        other.getSize() < PARALLEL_COMBINE_ROWS ? 1 : std::min<uint64>(shared, std::thread::hardware_concurrency());
    if (threads <= 1) {
        for (uint64 p = 0; p < shared; p++) {
            combinePartition(other, p);
        }
        return;
    }
    // Equal rows share a partition in both tables, so partitions merge independently.
    runOnThreads(threads, [&](uint64 t) {
        for (uint64 p = t; p < shared; p += threads) {
            combinePartition(other, p);
        }
    });
}

std::vector<uint64> PartitionedPRLHashTable::getPartitionsSize() const {
    std::vector<uint64> sizes;
    sizes.reserve(partitionCount);
    for (const auto& partition : partitions) {
        sizes.push_back(partition ? partition->getSize() : 0);
    }
    return sizes;
}

bool PartitionedPRLHashTable::equalTypes(const std::vector<LogicalType>& otherTypes) const {
    if (otherTypes.size() > types.size()) {
        return false;
    }
    return std::equal(otherTypes.begin(), otherTypes.end(), types.begin());
}

std::string PartitionedPRLHashTable::toString(bool onlyOccupied) const {
    std::ostringstream text;
    for (uint64 p = 0; p < partitions.size(); p++) {
        if (partitions[p]) {
            text << "Partition " << p << "\n" << partitions[p]->toString(onlyOccupied) << "\n";
        }
    }
    return text.str();
}

std::vector<LogicalType> PartitionedPRLHashTable::commonTypes(const std::vector<LogicalType>& otherTypes) const {
    std::vector<LogicalType> common;
    common.reserve(types.size());
    for (uint64 c = 0; c < types.size(); c++) {
        common.push_back(c < otherTypes.size() ? getCommonType(types[c], otherTypes[c], Operator::NONE) : types[c]);
    }
    return common;
}

void PartitionedPRLHashTable::cast(BufferManager& bufferManager, std::unique_ptr<PartitionedPRLHashTable>& table,
                                   const std::vector<LogicalType>& newTypes) {
    // Staged keys are packed for the old types.
    table->flushStaged();
    const std::vector<LogicalType> common = table->commonTypes(newTypes);
    for (uint64 p = 0; p < table->partitionCount; p++) {
        std::lock_guard<std::mutex> guard(table->partitionMutexes[p]);
        std::unique_ptr<PRLHashTable>& partition = table->partitions[p];
        if (!partition || partition->getTypes() == common) {
            continue;
        }
        auto rebuilt = newPartition(bufferManager, common, partition->getCapacity());
        insert(*partition, *rebuilt);
        partition = std::move(rebuilt);
    }
    table->setTypes(common);
}

void PartitionedPRLHashTable::castAndCombine(BufferManager& bufferManager,
                                             std::unique_ptr<PartitionedPRLHashTable>& target,
                                             PartitionedPRLHashTable& other) {
    // Staged keys are packed for the old types.
    target->flushStaged();
    other.flushStaged();
    const std::vector<LogicalType> common = target->commonTypes(other.types);
    const uint64 shared = std::min(target->partitionCount, other.partitionCount);
    for (uint64 p = 0; p < target->partitionCount; p++) {
        std::lock_guard<std::mutex> guard(target->partitionMutexes[p]);
        std::unique_ptr<PRLHashTable>& partition = target->partitions[p];
        PRLHashTable* source = p < shared ? other.partitions[p].get() : nullptr;
        if (!partition && source == nullptr) {
            continue;
        }
        if (!partition || partition->getTypes() != common) {
            const uint64 capacity = partition ? partition->getCapacity() : PRLHashTable::PARTITION_CAPACITY;
            auto rebuilt = newPartition(bufferManager, common, capacity);
            if (partition) {
                insert(*partition, *rebuilt);
            }
            partition = std::move(rebuilt);
        }
        if (source != nullptr) {
            if (source->getTypes() == partition->getTypes()) {
                partition->combine(*source);
            } else {
                insert(*source, *partition);
            }
        }
    }
    target->setTypes(common);
    uint64 total = 0;
    for (const auto& partition : target->partitions) {
        total += partition ? partition->getSize() : 0;
    }
    target->size = total;
}

void insert(PRLHashTable& from, PRLHashTable& to) {
    DataChunk source;
    source.initialize(from.getTypes());
    DataChunk converted;
    converted.initialize(to.getTypes());
    for (uint64 position = 0; position < from.getSize(); position += STANDARD_VECTOR_SIZE) {
        source.reset();
        converted.reset();
        from.scan(position, source, STANDARD_VECTOR_SIZE);
        source.cast(converted);
        converted.count = source.count;
        to.addChunk(converted);
    }
}

} // namespace orvane
