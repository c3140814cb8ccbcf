#pragma once

#include "core/error_handler.hpp"
#include "core/types.hpp"
#include "execution/hash_tables/row_table_messages.hpp"

namespace orvane {

// The types of the vectors that carry row addresses and row hashes between the row tables.
inline LogicalType addressType() { return LogicalType(LogicalTypeId::ADDRESS); }
inline LogicalType hashType() { return LogicalType(LogicalTypeId::HASH); }

// A partitioned table needs at least one partition.
inline uint64 validatedPartitionCount(uint64 partitionCount) {
    if (partitionCount == 0) {
        ErrorHandler::errorGeneric(PARTITION_COUNT_ERROR);
    }
    return partitionCount;
}

} // namespace orvane
