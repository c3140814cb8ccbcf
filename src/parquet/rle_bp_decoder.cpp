#include "parquet/rle_bp_decoder.hpp"

#include <algorithm>

namespace orvane {

RleBpDecoder::RleBpDecoder(data_ptr_t data, uint64 length, uint8 bitWidth)
    : buffer(data, length), bitWidth(bitWidth), byteEncodedLength(byteWidth(bitWidth)),
      maxValue((uint64(1) << bitWidth) - 1) {
    if (bitWidth > 32) {
        parquetCorrupt(parquet_messages::BIT_WIDTH_TOO_LARGE);
    }
}

template <class T>
void RleBpDecoder::readBatch(T* values, uint64 count) {
    uint64 done = 0;
    while (done < count) {
        if (repeatCount > 0) {
            const uint64 n = std::min<uint64>(count - done, repeatCount);
            std::fill(values + done, values + done + n, static_cast<T>(currentValue));
            repeatCount -= static_cast<uint32>(n);
            done += n;
        } else if (literalCount > 0) {
            const uint64 n = std::min<uint64>(count - done, literalCount);
            unpackBits(values + done, n);
            literalCount -= static_cast<uint32>(n);
            done += n;
        } else {
            readRunHeader();
        }
    }
}

void RleBpDecoder::readRunHeader() {
    if (bitpackPosition != 0) {
        buffer.inc(1);
        bitpackPosition = 0;
    }
    uint32 header = 0;
    for (uint32 shift = 0;; shift += 7) {
        if (shift >= 35) {
            parquetCorrupt(parquet_messages::VARINT_TOO_LARGE);
        }
        const uint8 byte = buffer.read<uint8>();
        header |= shift < 32 ? uint32(byte & 0x7F) << shift : 0;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    if (header & 1) {
        // A group count this large would overflow the 32-bit count and cannot fit the buffer.
        const uint64 values = uint64(header >> 1) * 8;
        literalCount = static_cast<uint32>(std::min<uint64>(values, UINT32_MAX));
    } else {
        repeatCount = header >> 1;
        currentValue = 0;
        for (uint8 i = 0; i < byteEncodedLength; i++) {
            currentValue |= uint64(buffer.read<uint8>()) << (8 * i);
        }
        if (repeatCount > 0 && currentValue > maxValue) {
            parquetCorrupt(parquet_messages::PAYLOAD_TOO_BIG);
        }
    }
}

template <class T>
void RleBpDecoder::unpackBits(T* values, uint64 count) {
    const uint64 mask = maxValue;
    for (uint64 i = 0; i < count; i++) {
        uint64 value;
        if (buffer.len > 7 && bitWidth <= 56) {
            uint64 word;
            std::memcpy(&word, buffer.ptr, sizeof(word));
            value = (word >> bitpackPosition) & mask;
            bitpackPosition = static_cast<uint8>(bitpackPosition + bitWidth);
            buffer.inc(bitpackPosition / 8);
            bitpackPosition %= 8;
        } else {
            buffer.available(1);
            value = *buffer.ptr >> bitpackPosition;
            uint32 taken = 8 - bitpackPosition;
            bitpackPosition = static_cast<uint8>(bitpackPosition + bitWidth);
            while (bitpackPosition > 8) {
                buffer.inc(1);
                buffer.available(1);
                value |= uint64(*buffer.ptr) << taken;
                taken += 8;
                bitpackPosition = static_cast<uint8>(bitpackPosition - 8);
            }
            value &= mask;
        }
        values[i] = static_cast<T>(value);
    }
}

template void RleBpDecoder::readBatch<uint8>(uint8*, uint64);
template void RleBpDecoder::readBatch<uint32>(uint32*, uint64);

} // namespace orvane
