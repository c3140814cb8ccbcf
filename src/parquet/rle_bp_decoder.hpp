#pragma once

#include "core/numeric_types.hpp"
#include "parquet/byte_buffer.hpp"

namespace orvane {

// Decodes the RLE/bit-packing hybrid encoding of levels and dictionary ids: runs of one
// repeated value and runs of bit-packed values, each behind a varint header.
class RleBpDecoder {
public:
    // bitWidth is at most 32.
    RleBpDecoder(data_ptr_t data, uint64 length, uint8 bitWidth);

    // Writes the next count values; a batch may end inside a run.
    template <class T>
    void readBatch(T* values, uint64 count);

    // The number of bytes the encoded values occupy for a bit width.
    static uint8 byteWidth(uint8 bitWidth) { return static_cast<uint8>((bitWidth + 7) / 8); }

private:
    void readRunHeader();
    template <class T>
    void unpackBits(T* values, uint64 count);

    ByteBuffer buffer;
    uint8 bitWidth;
    uint64 currentValue = 0;
    uint32 repeatCount = 0;
    uint32 literalCount = 0;
    uint8 byteEncodedLength;
    uint64 maxValue;
    uint8 bitpackPosition = 0;
};

extern template void RleBpDecoder::readBatch<uint8>(uint8*, uint64);
extern template void RleBpDecoder::readBatch<uint32>(uint32*, uint64);

} // namespace orvane
