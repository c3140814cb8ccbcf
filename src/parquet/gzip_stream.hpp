#pragma once

#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

// One gzip member around a raw deflate stream, as Parquet stores GZIP pages.
class GzipStream {
public:
    // Inflates the member in input into exactly outputSize bytes. The header is parsed with
    // all of its optional fields, and the trailer's CRC-32 and size must match what came out.
    static void decompress(const uint8* input, uint64 inputSize, uint8* output, uint64 outputSize);
    // A complete member of input: fixed header, raw deflate data, CRC-32 and size.
    static std::vector<uint8> compress(const uint8* input, uint64 inputSize);
};

} // namespace orvane
