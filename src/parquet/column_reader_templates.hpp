#pragma once

// The typed column readers: one template over the stored value type and a conversion that
// turns page bytes into it. Included only by the sources that instantiate the readers.

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/vector.hpp"
#include "parquet/column_reader.hpp"
#include "parquet/parquet_error.hpp"
#include "parquet/parquet_messages.hpp"

namespace orvane {

// Plain little-endian values of FILE_TYPE stored as VALUE (narrower unsigned types keep the low
// bits). A NULL row's slot gets the largest FILE_TYPE value, narrowed the same way.
template <class VALUE, class FILE_TYPE>
struct PlainValueConversion {
    static constexpr bool BULK = sizeof(VALUE) == sizeof(FILE_TYPE);
    VALUE plainRead(ByteBuffer& block) { return static_cast<VALUE>(block.read<FILE_TYPE>()); }
    void plainSkip(ByteBuffer& block) { block.inc(sizeof(FILE_TYPE)); }
    static VALUE null() { return static_cast<VALUE>(std::numeric_limits<FILE_TYPE>::max()); }
    void newPage() {}
};

// Values converted by a function of the file's value: dates, timestamps in their units.
template <class VALUE, class FILE_TYPE, VALUE (*CONVERT)(const FILE_TYPE&)>
struct CallbackValueConversion {
    static constexpr bool BULK = false;
    VALUE plainRead(ByteBuffer& block) { return CONVERT(block.read<FILE_TYPE>()); }
    void plainSkip(ByteBuffer& block) { block.inc(sizeof(FILE_TYPE)); }
    static VALUE null() { return std::numeric_limits<VALUE>::max(); }
    void newPage() {}
};

// DECIMAL values: little-endian INT32/INT64, or big-endian two's complement bytes of a fixed
// length whose last eight bytes are kept.
template <class VALUE>
struct DecimalValueConversion {
    static constexpr bool BULK = false;
    VALUE plainRead(ByteBuffer& block) {
        if (fixedWidth == 0) {
            return physicalWidth == 4 ? static_cast<VALUE>(block.read<int32>())
                                      : static_cast<VALUE>(block.read<int64>());
        }
        block.available(fixedWidth);
        uint64 bits = (block.ptr[0] & 0x80) ? ~uint64(0) : 0;
        for (uint64 i = 0; i < fixedWidth; i++) {
            bits = (bits << 8) | block.ptr[i];
        }
        block.inc(fixedWidth);
        return static_cast<VALUE>(static_cast<int64>(bits));
    }
    void plainSkip(ByteBuffer& block) { block.inc(fixedWidth != 0 ? fixedWidth : physicalWidth); }
    static VALUE null() { return std::numeric_limits<VALUE>::max(); }
    void newPage() {}

    uint64 fixedWidth = 0;
    uint64 physicalWidth = 4;
};

// PLAIN booleans, one bit each, least significant bit first; a new page starts a new byte.
struct BooleanValueConversion {
    static constexpr bool BULK = false;
    uint8 plainRead(ByteBuffer& block) {
        block.available(1);
        const uint8 value = (*block.ptr >> bitPosition) & 1;
        advance(block);
        return value;
    }
    void plainSkip(ByteBuffer& block) {
        block.available(1);
        advance(block);
    }
    static uint8 null() { return 1; }
    void newPage() { bitPosition = 0; }

    void advance(ByteBuffer& block) {
        if (++bitPosition == 8) {
            bitPosition = 0;
            block.inc(1);
        }
    }
    uint8 bitPosition = 0;
};

template <class VALUE, class CONVERSION>
class TemplatedColumnReader : public ColumnReader {
public:
    using ColumnReader::ColumnReader;

protected:
    void plain(std::shared_ptr<ByteBuffer> block, const uint8* define, uint64 numValues, FilterMask& filter,
               uint64 resultOffset, Vector& result) override {
        auto* data = reinterpret_cast<VALUE*>(result.getData());
        if constexpr (CONVERSION::BULK) {
            if (filter.all() && noNulls(define, resultOffset, numValues)) {
                block->available(numValues * sizeof(VALUE));
                std::memcpy(data + resultOffset, block->ptr, numValues * sizeof(VALUE));
                block->inc(numValues * sizeof(VALUE));
                return;
            }
        }
        for (uint64 row = resultOffset; row < resultOffset + numValues; row++) {
            if (rowIsNull(define, row)) {
                result.setInvalid(row);
                data[row] = CONVERSION::null();
            } else if (filter.test(row)) {
                data[row] = conversion.plainRead(*block);
            } else {
                conversion.plainSkip(*block);
            }
        }
    }

    // Every entry is decoded once here, so dictionary-encoded rows are plain copies.
    void dictionary(std::shared_ptr<ResizeableBuffer> block, uint64 numEntries) override {
        // Every value takes at least one bit of the page: a larger count is a corrupt header.
        if (numEntries > block->len * 8) {
            parquetCorrupt(parquet_messages::BAD_VALUE_COUNT);
        }
        conversion.newPage();
        std::vector<VALUE> entries;
        entries.reserve(numEntries);
        for (uint64 i = 0; i < numEntries; i++) {
            entries.push_back(conversion.plainRead(*block));
        }
        dictionaryValues = std::move(entries);
        dictionary_buffer = std::move(block);
    }

    void offsets(const uint32* ids, const uint8* define, uint64 numValues, FilterMask& filter, uint64 resultOffset,
                 Vector& result) override {
        auto* data = reinterpret_cast<VALUE*>(result.getData());
        uint64 next = 0;
        for (uint64 row = resultOffset; row < resultOffset + numValues; row++) {
            if (rowIsNull(define, row)) {
                result.setInvalid(row);
                data[row] = CONVERSION::null();
                continue;
            }
            if (filter.test(row)) {
                data[row] = dictionaryValues[ids[next]];
            }
            next++;
        }
    }

    void newDataPage() override { conversion.newPage(); }

    bool noNulls(const uint8* define, uint64 offset, uint64 count) const {
        if (!hasDefines()) {
            return true;
        }
        for (uint64 row = offset; row < offset + count; row++) {
            if (define[row] != maxDefine) {
                return false;
            }
        }
        return true;
    }

    CONVERSION conversion;
    std::vector<VALUE> dictionaryValues;
    std::shared_ptr<ResizeableBuffer> dictionary_buffer;
};

} // namespace orvane
