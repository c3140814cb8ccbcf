#pragma once

#include <memory>

#include "core/types.hpp"
#include "parquet/parquet_format_types.h"

namespace orvane {

class BaseStatistics;

// The engine statistics of one column chunk, or null when the chunk carries none that can be
// trusted: bounds are taken only where their order is that of the engine type (never for
// INT96 timestamps or fixed-length decimals), the deprecated signed min/max only for signed
// columns, and string bounds only when both are present.
std::unique_ptr<BaseStatistics> parquetTransformColumnStatistics(const format::SchemaElement& schema,
                                                                 const LogicalType& type,
                                                                 const format::ColumnChunk& chunk);

} // namespace orvane
