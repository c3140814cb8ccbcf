#pragma once

namespace orvane {

// Messages of the row hash tables, the sort-merge join index, the top-N heap and the
// aggregate state kernels, shared by code and tests.
inline constexpr const char* AGGREGATE_STATE_TYPE_ERROR = "Unimplemented type for select operation!";
inline constexpr const char* HASH_TABLE_CAPACITY_ERROR =
    "A row hash table needs a capacity that is a power of two between 1 and 2^60";
inline constexpr const char* PARTITION_COUNT_ERROR = "A partitioned table needs at least one partition";
inline constexpr const char* PARTITION_SHIFT_ERROR =
    "Rows are partitioned by 1 to 63 top hash bits into at least as many tables as those bits select";
inline constexpr const char* ROW_ADDRESS_RANGE_ERROR =
    "A row block lies beyond the 48-bit addresses a hash table slot can hold";
inline constexpr const char* JOIN_COLUMN_POSITION_ERROR =
    "A join table's key or payload position lies beyond its source columns";
inline constexpr const char* COMBINE_KIND_ERROR = "Only a table of the same kind and column types can be combined";
inline constexpr const char* UNGROUPED_FETCH_ERROR = "An aggregate without groups was fetched before it held its row";
inline constexpr const char* AGGREGATE_INDEX_ERROR = "An aggregate index lies beyond the table's aggregates";
inline constexpr const char* AGGREGATE_COLUMN_ERROR =
    "An aggregate table's group or payload position lies beyond its input columns";
inline constexpr const char* SORT_MERGE_KEY_COLUMN_ERROR = "The sort-merge join column lies beyond the index's columns";
inline constexpr const char* SORT_MERGE_BINOP_ERROR = "A sort-merge range is asked only for <, <=, > or >=";
inline constexpr const char* TOP_N_ORDER_COLUMN_ERROR = "An order column lies beyond the rows of the top-N heap";
inline constexpr const char* PACKED_KEYS_ERROR = "Only an empty set without aggregates can keep packed keys";
inline constexpr const char* CHUNK_LAYOUT_ERROR = "A chunk's column count differs from the table's row layout";
// Followed by the row count.
inline constexpr const char* JOIN_TABLE_TOO_LARGE =
    "Join hash table: a pair selection addresses at most 4294967295 build rows, the table would hold ";
inline constexpr const char* BLOOM_SIZE_UNSUPPORTED = "Error, bloom filter size not supported";
// Followed by the column number.
inline constexpr const char* JOIN_TABLE_UNSTORED_COLUMN = "Join hash table: the table does not store column ";
// Followed by the type.
inline constexpr const char* JOIN_TABLE_COLUMN_TYPE = "Join hash table: a column of this type cannot be stored: ";
inline constexpr const char* CHUNK_TOO_LARGE_ERROR = "A chunk holds more rows than this operation takes at once";

} // namespace orvane
