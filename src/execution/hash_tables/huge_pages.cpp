#include "execution/hash_tables/huge_pages.hpp"

#include <sys/mman.h>

namespace orvane {

void adviseHugePages(data_ptr_t start, uint64 size) {
    constexpr uint64 HUGE_PAGE = uint64(1) << 21;
    const uint64 first = (reinterpret_cast<uint64>(start) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const uint64 last = (reinterpret_cast<uint64>(start) + size) & ~(HUGE_PAGE - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

} // namespace orvane
