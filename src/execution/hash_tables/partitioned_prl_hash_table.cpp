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

PartitionedPRLHashTable::PartitionedPRLHashTable(BufferManager& bufferManager, const std::vector<LogicalType>& types,
                                                 uint64 partitionCount)
    : PartitionedPRLHashTable(bufferManager, partitionCount) {
    initialize(types);
}

PartitionedPRLHashTable::PartitionedPRLHashTable(BufferManager& bufferManager, uint64 partitionCount)
    : bufferManager(bufferManager), partitionCount(validatedPartitionCount(partitionCount)),
      partitionShift(uint64(std::countl_zero(partitionCount)) + 1),
      partitionMutexes(new std::mutex[partitionCount]) {}

PartitionedPRLHashTable::~PartitionedPRLHashTable() = default;

void PartitionedPRLHashTable::initialize(const std::vector<LogicalType>& columnTypes) {
    types = columnTypes;
    size = 0;
    partitions.clear();
    partitions.resize(partitionCount);
}

PRLHashTable& PartitionedPRLHashTable::partitionTable(uint64 partition) {
    if (!partitions[partition]) {
        partitions[partition] =
            std::make_unique<PRLHashTable>(bufferManager, types, PRLHashTable::PARTITION_CAPACITY, true);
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

PartitionedPRLHashTable::PartitionRouting PartitionedPRLHashTable::route(Vector& hashes, uint64 n) const {
    VectorData hashData;
    hashes.orrify(n, hashData);
    const auto* hashValues = reinterpret_cast<const uint64*>(hashData.data);

    PartitionRouting routing{std::vector<uint64>(partitionCount + 1, 0), SelectionVector(n)};
    std::unique_ptr<uint64[]> partitionOfRow(new uint64[n]);
    for (uint64 i = 0; i < n; i++) {
        partitionOfRow[i] = partitionOf(hashValues[hashData.sel->getIndex(i)]);
        routing.starts[partitionOfRow[i] + 1]++;
    }
    for (uint64 p = 0; p < partitionCount; p++) {
        routing.starts[p + 1] += routing.starts[p];
    }
    std::vector<uint64> fill(routing.starts.begin(), routing.starts.end() - 1);
    for (uint64 i = 0; i < n; i++) {
        routing.rows.setIndex(fill[partitionOfRow[i]]++, i);
    }
    return routing;
}

template <class VisitPartition>
void PartitionedPRLHashTable::visitPartitionGroup(uint64 p, PartitionRouting& routing, Vector& hashes,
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

void PartitionedPRLHashTable::addChunkInternal(Vector& hashes, DataChunk& chunk, uint64& newCount,
                                               SelectionVector* newRows) {
    const uint64 n = chunk.count;
    if (n == 0) {
        return;
    }
    PartitionRouting routing = route(hashes, n);
    ScratchVector addressScratch(addressType(), n);
    Vector& addresses = addressScratch.get();
    SelectionVector partitionNewRows(n);
    // The new rows of partition p, as chunk positions, from entry starts[p] on.
    SelectionVector fresh(n);
    std::vector<uint64> freshCount(partitionCount, 0);
    auto insertGroup = [&](uint64 p, std::unique_lock<std::mutex>& lock) {
        visitPartitionGroup(p, routing, hashes, chunk, [&](uint64, DataChunk& input, Vector& hashView,
                                                           SelectionVector& partitionRows) {
            uint64 partitionNew = 0;
            partitionTable(p).findOrCreateGroups(hashView, input, addresses, partitionNew, partitionNewRows);
            lock.unlock();
            // Counted per partition, so rows stored before a later partition fails are counted too.
            size += partitionNew;
            for (uint64 k = 0; k < partitionNew; k++) {
                fresh.setIndex(routing.starts[p] + k, partitionRows.getIndex(partitionNewRows.getIndex(k)));
            }
            freshCount[p] = partitionNew;
        });
    };
    std::vector<uint64> waiting;
    for (uint64 p = 0; p < partitionCount; p++) {
        if (routing.starts[p + 1] > routing.starts[p]) {
            waiting.push_back(p);
        }
    }
    // Threads that all began at partition 0 would queue behind each other through every
    // partition: each call starts elsewhere, and passes over partitions held by others.
    thread_local uint64 turn = std::hash<std::thread::id>{}(std::this_thread::get_id());
    std::rotate(waiting.begin(), waiting.begin() + (turn++ % waiting.size()), waiting.end());
    while (!waiting.empty()) {
        uint64 kept = 0;
        for (uint64 p : waiting) {
            std::unique_lock<std::mutex> lock(partitionMutexes[p], std::try_to_lock);
            if (lock.owns_lock()) {
                insertGroup(p, lock);
            } else {
                waiting[kept++] = p;
            }
        }
        if (kept == waiting.size()) {
            // Every partition left is held: wait for the first.
            std::unique_lock<std::mutex> lock(partitionMutexes[waiting[0]]);
            insertGroup(waiting[0], lock);
            waiting.erase(waiting.begin());
        } else {
            waiting.resize(kept);
        }
    }
    for (uint64 p = 0; p < partitionCount; p++) {
        if (newRows != nullptr) {
            for (uint64 k = 0; k < freshCount[p]; k++) {
                newRows->setIndex(newCount + k, fresh.getIndex(routing.starts[p] + k));
            }
        }
        newCount += freshCount[p];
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
    const std::vector<LogicalType> common = table->commonTypes(newTypes);
    for (uint64 p = 0; p < table->partitionCount; p++) {
        std::lock_guard<std::mutex> guard(table->partitionMutexes[p]);
        std::unique_ptr<PRLHashTable>& partition = table->partitions[p];
        if (!partition || partition->getTypes() == common) {
            continue;
        }
        auto rebuilt = std::make_unique<PRLHashTable>(bufferManager, common, partition->getCapacity(), true);
        insert(*partition, *rebuilt);
        partition = std::move(rebuilt);
    }
    table->types = common;
}

void PartitionedPRLHashTable::castAndCombine(BufferManager& bufferManager,
                                             std::unique_ptr<PartitionedPRLHashTable>& target,
                                             PartitionedPRLHashTable& other) {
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
            auto rebuilt = std::make_unique<PRLHashTable>(bufferManager, common, capacity, true);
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
    target->types = common;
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
