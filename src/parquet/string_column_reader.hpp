#pragma once

#include "core/orva_string.hpp"
#include "parquet/column_reader.hpp"

namespace orvane {

// Creates the reader of a STRING column (BYTE_ARRAY, or FIXED_LEN_BYTE_ARRAY without a decimal
// annotation). Long values point into the page, which the result vector keeps alive.
std::unique_ptr<ColumnReader> createStringColumnReader(ParquetReader& reader, const LogicalType& type,
                                                       const format::SchemaElement& schema, uint64 fileIdx,
                                                       uint64 maxDefine, uint64 maxRepeat);

// The length of bytes as a value, or a parsing error when they are not UTF-8. Zero bytes are
// kept: the value's length is stored, so they are data like any other byte.
uint32 verifyParquetString(const char* bytes, uint64 length);

} // namespace orvane
