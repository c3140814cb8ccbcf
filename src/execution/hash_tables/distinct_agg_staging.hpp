#pragma once

#include <memory>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/types.hpp"

namespace orvane {

class PartitionedAggHT;

// One task's input rows of a distinct aggregate table, gathered per partition until a partition
// holds a full chunk. A partition's mutex is then taken once per 1024 rows, where adding each
// incoming chunk at once would take every partition's mutex for a handful of rows.
// Not shared: each task owns one and flushes it when its input ends. Its buffers then go to the
// next task of the same thread, since tasks are short and fresh buffers per task cost more
// than the rows they hold.
class DistinctAggStaging {
public:
    // This thread's spare staging, now for the table, or a new one.
    static std::unique_ptr<DistinctAggStaging> forTable(PartitionedAggHT& table);
    // Flushes the staging and keeps it as this thread's spare.
    static void finish(std::unique_ptr<DistinctAggStaging> staging);

    explicit DistinctAggStaging(PartitionedAggHT& table);

    // Copies the chunk's rows to their partitions' buffers; full buffers go to the table.
    void add(DataChunk& chunk);
    // Hands every buffered row to the table.
    void flush();

private:
    // Hands a partition's rows to the table; with wait false only if its mutex is free.
    // Returns whether the buffer is empty now.
    bool flushPartition(uint64 partition, bool wait);
    // Empties a buffer for reuse; text columns get fresh vectors, dropping their strings.
    void clear(DataChunk& buffer) const;

    PartitionedAggHT* table;
    // The column types of the buffered rows; buffers of other types are made anew.
    std::vector<LogicalType> types;
    std::vector<DataChunk> buffers;
    // Reused per chunk: where each partition's rows start in the routed order.
    std::vector<uint64> starts;
};

} // namespace orvane
