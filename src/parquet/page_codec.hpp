#pragma once

#include <vector>

#include "core/numeric_types.hpp"
#include "parquet/parquet_format_types.h"

namespace orvane {

// Decompresses one page body into exactly outputSize bytes; a body that does not decode to
// that size is corrupt.
void decompressPage(int32 codec, const uint8* input, uint64 inputSize, uint8* output,
                    uint64 outputSize);
// The page body compressed by codec (UNCOMPRESSED, SNAPPY, GZIP or ZSTD at level 3).
std::vector<uint8> compressPage(format::CompressionCodec::type codec, const uint8* input, uint64 inputSize);

} // namespace orvane
