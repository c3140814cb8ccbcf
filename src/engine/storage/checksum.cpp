#include "engine/storage/checksum.hpp"

#include <cstring>

#include "core/hash.hpp"

namespace orvane {

uint64 checksum(const_data_ptr_t data, uint64 size) {
    constexpr uint64 SEED = 5381;
    constexpr uint64 WORD_SIZE = sizeof(uint64);
    uint64 result = SEED;
    uint64 wholeWords = size / WORD_SIZE;
    for (uint64 i = 0; i < wholeWords; i++) {
        uint64 word;
        std::memcpy(&word, data + i * WORD_SIZE, WORD_SIZE);
        result ^= Hash(word);
    }
    uint64 tail = size % WORD_SIZE;
    if (tail != 0) {
        result ^= Hash(reinterpret_cast<const char*>(data + wholeWords * WORD_SIZE), tail);
    }
    return result;
}

} // namespace orvane
