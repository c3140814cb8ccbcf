#include "execution/hash_tables/distinct_agg_staging.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/selection_vector.hpp"
#include "core/vector.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/hash_tables/row_table_types.hpp"

namespace orvane {

DistinctAggStaging::DistinctAggStaging(PartitionedAggHT& table) : table(table) {
    buffers.resize(table.getNumPartitions());
}

void DistinctAggStaging::add(DataChunk& chunk) {
    const uint64 n = chunk.count;
    if (n == 0) {
        return;
    }
    Vector hashes(hashType(), std::max(n, STANDARD_VECTOR_SIZE));
    table.hashGroups(chunk, hashes);
    SelectionVector routed(n);
    table.routeRows(reinterpret_cast<const uint64*>(hashes.getData()), n, starts, routed);
    for (uint64 p = 0; p < buffers.size(); p++) {
        const uint64 rows = starts[p + 1] - starts[p];
        if (rows == 0) {
            continue;
        }
        DataChunk& buffer = buffers[p];
        if (buffer.columnCount() == 0) {
            buffer.initialize(chunk.getTypes());
        } else if (buffer.count + rows > STANDARD_VECTOR_SIZE) {
            flushPartition(p, true);
        }
        buffer.append(chunk, SelectionVector(routed.data() + starts[p]), rows);
    }
}

void DistinctAggStaging::flush() {
    // Tasks finish together: each starts at its own partition and first takes only free ones,
    // so that they do not queue on the same mutexes in the same order.
    const uint64 partitions = buffers.size();
    const uint64 first = (reinterpret_cast<uintptr_t>(this) / alignof(std::max_align_t)) % partitions;
    for (bool wait : {false, true}) {
        for (uint64 k = 0; k < partitions; k++) {
            flushPartition((first + k) % partitions, wait);
        }
    }
}

void DistinctAggStaging::flushPartition(uint64 partition, bool wait) {
    DataChunk& buffer = buffers[partition];
    if (buffer.count == 0) {
        return;
    }
    Vector hashes(hashType(), std::max(buffer.count, STANDARD_VECTOR_SIZE));
    table.hashGroups(buffer, hashes);
    if (table.addPartitionRows(partition, buffer, hashes, wait)) {
        // Fresh buffers: the table keeps copies of what it admitted, strings included.
        buffer.reset();
    }
}

} // namespace orvane
