#include "core/hash.hpp"

namespace orvane {

namespace {

constexpr uint64 STRING_MULTIPLIER = 0x9e3779b97f4a7c15ULL;
constexpr uint64 STRING_SEED = 0xcbf29ce484222325ULL;

// Little-endian load of `count` (at most 8) bytes into the low end of a zeroed word.
uint64 loadLittleEndian(const char* data, uint64 count) {
    uint64 word = 0;
    for (uint64 i = 0; i < count; i++) {
        word |= static_cast<uint64>(static_cast<uint8>(data[i])) << (8 * i);
    }
    return word;
}

} // namespace

uint64 Hash(const char* data, uint64 length) {
    uint64 h = (length * STRING_MULTIPLIER) ^ STRING_SEED;
    uint64 offset = 0;
    for (; length - offset >= 8; offset += 8) {
        h = (h ^ loadLittleEndian(data + offset, 8)) * STRING_MULTIPLIER;
        h ^= h >> 29;
    }
    if (offset < length) {
        h = (h ^ loadLittleEndian(data + offset, length - offset)) * STRING_MULTIPLIER;
    }
    h = (h ^ (h >> 32)) * STRING_MULTIPLIER;
    return h ^ (h >> 29);
}

uint32 JenkinsOneAtATimeHash(const char* data, uint64 length) {
    uint32 h = 0;
    for (uint64 i = 0; i < length; i++) {
        // Sign-extend the byte, then add it in 32-bit unsigned arithmetic.
        h += static_cast<uint32>(static_cast<int32>(static_cast<int8>(data[i])));
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

} // namespace orvane
