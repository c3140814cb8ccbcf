#pragma once

#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "core/types.hpp"

namespace orvane {

class PartitionedAggHT;

// One thread's input rows of a partitioned aggregate table, gathered per partition with their
// group hashes until a partition holds a full chunk. A partition's mutex is then taken once per
// 1024 rows, where adding each incoming chunk at once would take every partition's mutex for a
// handful of rows. Serves the rows of a distinct table, and the rows of groups too many to
// pre-aggregate per thread. Not shared: one thread adds to it and flushes it.
class AggPartitionStaging {
public:
    explicit AggPartitionStaging(PartitionedAggHT& table);

    // Copies the chunk's rows to their partitions' buffers; full buffers go to the table.
    void add(DataChunk& chunk);
    // Hands every buffered row to the table.
    void flush();
    // Hands the buffered rows of partitions first, first + step, ... to the table, waiting for
    // their mutexes: flushes of disjoint partition sets run side by side without meeting.
    void flushPartitions(uint64 first, uint64 step);
    uint64 bufferedRows() const;

private:
    // Hands a partition's rows to the table; with wait false only if its mutex is free.
    // Returns whether the buffer is empty now.
    bool flushPartition(uint64 partition, bool wait);
    // Empties a buffer for reuse; text columns get fresh vectors, dropping their strings.
    void clear(DataChunk& buffer) const;
    // Whether the chunk's columns have the buffered rows' types.
    bool sameTypes(const DataChunk& chunk) const;

    PartitionedAggHT* table;
    // The column types of the buffered rows; buffers of other types are made anew.
    std::vector<LogicalType> types;
    std::vector<DataChunk> buffers;
    // The group hashes of the buffered rows, STANDARD_VECTOR_SIZE per partition.
    std::vector<uint64> hashes;
    // Reused per chunk: where each partition's rows start in the routed order, and the order.
    std::vector<uint64> starts;
    SelectionVector routed;
};

} // namespace orvane
