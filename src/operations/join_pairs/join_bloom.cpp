#include "operations/join_pairs/join_pair_kernels.hpp"

namespace orvane {

namespace {

uint64 mix(uint64 x) {
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

// Two independent positions a and an odd step d pick four distinct bits of sixteen.
uint64 bloomMask16(uint64 hash) {
    const auto a = static_cast<uint32>(mix(hash));
    const uint32 d = static_cast<uint32>(mix(hash ^ 0x9e3779b97f4a7c15ULL)) | 1U;
    uint64 mask = 0;
    for (uint32 k = 0; k < 4; k++) {
        mask |= uint64(1) << ((a + k * d) % 16);
    }
    return mask;
}

} // namespace orvane
