#pragma once

#include <memory>

#include "core/orva_string.hpp"

namespace orvane {

// An append-only arena of 8192-byte chunks for strings of 12 bytes or more. Strings are
// never moved while the heap lives, so OrvaString values may point into it freely.
class StringHeap {
public:
    static constexpr uint64 CHUNK_SIZE = 8192;

    StringHeap() = default;
    StringHeap(const StringHeap&) = delete;
    StringHeap& operator=(const StringHeap&) = delete;
    ~StringHeap();

    // Room for a string of the given length; the caller writes its bytes.
    OrvaString addEmptyString(uint64 length);
    // A copy of the bytes, followed by a zero byte.
    OrvaString addBlob(const char* data, uint64 length);
    OrvaString addString(const OrvaString& text) { return addBlob(text.getData(), text.getSize()); }

private:
    struct Chunk {
        std::unique_ptr<char[]> data;
        uint64 position;
        uint64 maximumSize;
        std::unique_ptr<Chunk> previous;
    };
    std::unique_ptr<Chunk> newest_;
};

} // namespace orvane
