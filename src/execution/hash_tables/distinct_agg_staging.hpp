#pragma once

#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"

namespace orvane {

class PartitionedAggHT;

// One task's input rows of a distinct aggregate table, gathered per partition until a partition
// holds a full chunk. A partition's mutex is then taken once per 1024 rows, where adding each
// incoming chunk at once would take every partition's mutex for a handful of rows.
// Not shared: each task owns one and flushes it when its input ends.
class DistinctAggStaging {
public:
    explicit DistinctAggStaging(PartitionedAggHT& table);

    // Copies the chunk's rows to their partitions' buffers; full buffers go to the table.
    void add(DataChunk& chunk);
    // Hands every buffered row to the table.
    void flush();

private:
    // Hands a partition's rows to the table; with wait false only if its mutex is free.
    void flushPartition(uint64 partition, bool wait);

    PartitionedAggHT& table;
    std::vector<DataChunk> buffers;
    // Reused per chunk: the group hashes and the rows ordered by partition.
    std::vector<uint64> starts;
};

} // namespace orvane
