#include "execution/hash_tables/agg_partition_staging.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "core/vector.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "execution/hash_tables/scratch_vector.hpp"

namespace orvane {

namespace {

// Passes over the partitions that take only free mutexes before a flush waits for busy ones.
constexpr uint64 TRYING_ROUNDS = 16;

} // namespace

AggPartitionStaging::AggPartitionStaging(PartitionedAggHT& table)
    : table(&table), buffers(table.getNumPartitions()), hashes(table.getNumPartitions() * STANDARD_VECTOR_SIZE),
      routed(STANDARD_VECTOR_SIZE) {}

bool AggPartitionStaging::sameTypes(const DataChunk& chunk) const {
    if (chunk.columnCount() != types.size()) {
        return false;
    }
    for (uint64 c = 0; c < types.size(); c++) {
        if (chunk.columns[c].getType() != types[c]) {
            return false;
        }
    }
    return true;
}

void AggPartitionStaging::add(DataChunk& chunk) {
    const uint64 n = chunk.count;
    if (n == 0) {
        return;
    }
    if (!sameTypes(chunk)) {
        // Only empty buffers are dropped: rows of other types went to the table before.
        flush();
        for (DataChunk& buffer : buffers) {
            buffer.destroy();
        }
        types = chunk.getTypes();
    }
    if (n > STANDARD_VECTOR_SIZE) {
        routed = SelectionVector(n);
    }
    ScratchVector chunkHashes(hashType(), n);
    table->hashGroups(chunk, chunkHashes.get());
    const auto* hashData = reinterpret_cast<const uint64*>(chunkHashes.get().getData());
    table->routeRows(hashData, n, starts, routed);
    for (uint64 p = 0; p < buffers.size(); p++) {
        uint64 first = starts[p];
        const uint64 end = starts[p + 1];
        while (first < end) {
            DataChunk& buffer = buffers[p];
            if (buffer.columnCount() == 0) {
                buffer.initialize(types);
            } else if (buffer.count == STANDARD_VECTOR_SIZE) {
                flushPartition(p, true);
            }
            const uint64 rows = std::min(end - first, STANDARD_VECTOR_SIZE - buffer.count);
            uint64* bufferedHashes = hashes.data() + p * STANDARD_VECTOR_SIZE + buffer.count;
            for (uint64 k = 0; k < rows; k++) {
                bufferedHashes[k] = hashData[routed.getIndex(first + k)];
            }
            buffer.append(chunk, SelectionVector(routed.data() + first), rows);
            first += rows;
        }
    }
}

uint64 AggPartitionStaging::bufferedRows() const {
    uint64 rows = 0;
    for (const DataChunk& buffer : buffers) {
        rows += buffer.count;
    }
    return rows;
}

void AggPartitionStaging::flush() {
    // Flushes may run together: each starts at its own partition and takes only free ones
    // while any is free, so that they neither queue on the same mutexes in the same order nor
    // sleep while other partitions wait for them.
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

void AggPartitionStaging::flushPartitions(uint64 first, uint64 step) {
    for (uint64 partition = first; partition < buffers.size(); partition += step) {
        flushPartition(partition, true);
    }
}

bool AggPartitionStaging::flushPartition(uint64 partition, bool wait) {
    DataChunk& buffer = buffers[partition];
    if (buffer.count == 0) {
        return true;
    }
    Vector groupHashes(hashType(), reinterpret_cast<data_ptr_t>(hashes.data() + partition * STANDARD_VECTOR_SIZE));
    if (!table->addPartitionRows(partition, buffer, groupHashes, wait)) {
        return false;
    }
    clear(buffer);
    return true;
}

void AggPartitionStaging::clear(DataChunk& buffer) const {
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
