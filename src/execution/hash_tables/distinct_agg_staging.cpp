#include "execution/hash_tables/distinct_agg_staging.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "core/selection_vector.hpp"
#include "core/vector.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/hash_tables/row_table_types.hpp"

namespace orvane {

namespace {

// Passes over the partitions that take only free mutexes before a flush waits for busy ones.
constexpr uint64 TRYING_ROUNDS = 16;

// The staging the last finished task of this thread left, with empty buffers.
thread_local std::unique_ptr<DistinctAggStaging> spare;

} // namespace

std::unique_ptr<DistinctAggStaging> DistinctAggStaging::forTable(PartitionedAggHT& table) {
    if (spare && spare->buffers.size() == table.getNumPartitions()) {
        std::unique_ptr<DistinctAggStaging> staging = std::move(spare);
        staging->table = &table;
        return staging;
    }
    return std::make_unique<DistinctAggStaging>(table);
}

void DistinctAggStaging::finish(std::unique_ptr<DistinctAggStaging> staging) {
    staging->flush();
    spare = std::move(staging);
}

DistinctAggStaging::DistinctAggStaging(PartitionedAggHT& table) : table(&table) {
    buffers.resize(table.getNumPartitions());
}

void DistinctAggStaging::add(DataChunk& chunk) {
    const uint64 n = chunk.count;
    if (n == 0) {
        return;
    }
    std::vector<LogicalType> chunkTypes = chunk.getTypes();
    if (chunkTypes != types) {
        // Only empty buffers are dropped: rows of other types went to the table before.
        flush();
        for (DataChunk& buffer : buffers) {
            buffer.destroy();
        }
        types = std::move(chunkTypes);
    }
    Vector hashes(hashType(), std::max(n, STANDARD_VECTOR_SIZE));
    table->hashGroups(chunk, hashes);
    SelectionVector routed(n);
    table->routeRows(reinterpret_cast<const uint64*>(hashes.getData()), n, starts, routed);
    for (uint64 p = 0; p < buffers.size(); p++) {
        const uint64 rows = starts[p + 1] - starts[p];
        if (rows == 0) {
            continue;
        }
        DataChunk& buffer = buffers[p];
        if (buffer.columnCount() == 0) {
            buffer.initialize(types);
        } else if (buffer.count + rows > STANDARD_VECTOR_SIZE) {
            flushPartition(p, true);
        }
        buffer.append(chunk, SelectionVector(routed.data() + starts[p]), rows);
    }
}

void DistinctAggStaging::flush() {
    // Tasks finish together: each starts at its own partition and takes only free ones while
    // any is free, so that they neither queue on the same mutexes in the same order nor sleep
    // while other partitions wait for them.
    const uint64 partitions = buffers.size();
    const uint64 first = (reinterpret_cast<uintptr_t>(this) / alignof(std::max_align_t)) % partitions;
    uint64 remaining = 0;
    for (const DataChunk& buffer : buffers) {
        remaining += buffer.count > 0 ? 1 : 0;
    }
    for (uint64 round = 0; remaining > 0; round++) {
        const bool wait = round >= TRYING_ROUNDS;
        uint64 flushed = 0;
        for (uint64 k = 0; k < partitions; k++) {
            const uint64 partition = (first + k) % partitions;
            if (buffers[partition].count > 0 && flushPartition(partition, wait)) {
                flushed++;
            }
        }
        remaining -= flushed;
        if (flushed == 0 && !wait) {
            std::this_thread::yield();
        }
    }
}

bool DistinctAggStaging::flushPartition(uint64 partition, bool wait) {
    DataChunk& buffer = buffers[partition];
    if (buffer.count == 0) {
        return true;
    }
    Vector hashes(hashType(), std::max(buffer.count, STANDARD_VECTOR_SIZE));
    table->hashGroups(buffer, hashes);
    if (!table->addPartitionRows(partition, buffer, hashes, wait)) {
        return false;
    }
    clear(buffer);
    return true;
}

void DistinctAggStaging::clear(DataChunk& buffer) const {
    // The table keeps copies of what it admitted; copies into the buffer rewrite every value
    // and validity bit of the rows they fill, so the old contents need no erasing.
    for (Vector& column : buffer.columns) {
        if (column.getType().getPhysicalType() == PhysicalType::STRING) {
            column = Vector(column.getType(), STANDARD_VECTOR_SIZE);
        }
    }
    buffer.count = 0;
}

} // namespace orvane
