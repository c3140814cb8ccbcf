#pragma once

#include <cstring>
#include <memory>

#include "core/numeric_types.hpp"
#include "parquet/parquet_error.hpp"
#include "parquet/parquet_messages.hpp"

namespace orvane {

// A cursor over bytes that some other object owns. Every read checks the bytes left, so no
// length taken from a file can move the cursor past the end.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(data_ptr_t ptr, uint64 len) : ptr(ptr), len(len) {}

    void available(uint64 count) const {
        if (len < count) {
            parquetCorrupt(parquet_messages::OUT_OF_BUFFER);
        }
    }
    void inc(uint64 count) {
        available(count);
        ptr += count;
        len -= count;
    }
    // A little-endian value of T at the cursor; the cursor moves past it.
    template <class T>
    T read() {
        available(sizeof(T));
        T value;
        std::memcpy(&value, ptr, sizeof(T));
        ptr += sizeof(T);
        len -= sizeof(T);
        return value;
    }

    data_ptr_t ptr = nullptr;
    uint64 len = 0;
};

// A ByteBuffer over memory of its own, grown on demand and reused; growing drops the contents.
class ResizeableBuffer : public ByteBuffer {
public:
    void resize(uint64 newSize) {
        len = newSize;
        if (newSize == 0) {
            return;
        }
        if (allocLen < newSize) {
            data.reset();
            data = std::make_unique<uint8[]>(newSize);
            allocLen = newSize;
        }
        ptr = data.get();
    }
    data_ptr_t start() const { return data.get(); }

private:
    std::unique_ptr<uint8[]> data;
    uint64 allocLen = 0;
};

} // namespace orvane
