#pragma once

namespace orvane {

// Messages of the row layout, row storage and row operations, shared by code and tests.
inline constexpr const char* ROW_EQUAL_TYPE_ERROR = "Unimplemented row equal for select operation!";
inline constexpr const char* SCATTER_VARIABLE_SIZE_TYPE_ERROR = "Unsupported type for RowOperations::Scatter";
inline constexpr const char* SCATTER_TYPE_ERROR = "Unimplemented type for RowOperations::scatter";
inline constexpr const char* GATHER_TYPE_ERROR = "Unimplemented type for RowOperations::gather";
inline constexpr const char* FULL_SCAN_TYPE_ERROR = "Unimplemented type for RowOperations::fullScanColumn";
inline constexpr const char* ROW_LAYOUT_STATE_SIZES_ERROR =
    "A row layout needs exactly one state size per aggregate";
inline constexpr const char* ROW_COLLECTION_CAPACITY_ERROR =
    "A row data collection needs a block capacity above zero whose bytes fit 64 bits";
inline constexpr const char* ROW_HEAP_ENTRY_TOO_LARGE_ERROR =
    "The strings of one row exceed the 4 GiB a row heap entry can hold";
inline constexpr const char* ROW_SELECTION_WITHOUT_INDICES_ERROR =
    "A row comparison narrows its selections in place and needs selections that own index arrays";
inline constexpr const char* ROW_KEY_COLUMNS_ERROR =
    "Rows are compared on more key columns than their layout holds";
inline constexpr const char* ROW_COLUMN_INDEX_ERROR = "A row column index lies beyond the layout's columns";
inline constexpr const char* SCATTER_COLUMN_COUNT_ERROR = "A chunk written into rows has fewer columns than their layout";
inline constexpr const char* SCATTER_COLUMN_TYPE_ERROR =
    "A chunk column's storage type differs from the row layout's column it is written to";
inline constexpr const char* SCATTER_HEAP_NOT_PINNED_ERROR =
    "Rows keep addresses into their string heap, which must keep its blocks pinned";

} // namespace orvane
