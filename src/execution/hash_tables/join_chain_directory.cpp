#include "execution/hash_tables/join_chain_directory.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <sys/mman.h>

#include "core/run_on_threads.hpp"
#include "core/selection_vector.hpp"
#include "core/types.hpp"
#include "engine/storage/buffer_handle.hpp"
#include "engine/storage/buffer_manager.hpp"

namespace orvane {

namespace {

// Rows this far ahead have their home slot prefetched.
constexpr uint64 PREFETCH_DISTANCE = 16;
// Probe rows whose home slots are requested together.
constexpr uint64 HEAD_GROUP = 64;
// Slots per clearing thread below which another thread is not worth starting (2 MiB).
constexpr uint64 PARALLEL_CLEAR_SLOTS = uint64(1) << 18;

// Asks the kernel to back the whole 2 MiB pages inside [start, start + size) with 2 MiB pages:
// probes read the slots at random and miss the TLB far less often. Only advice: the kernel
// may decline.
void adviseHugePages(data_ptr_t start, uint64 size) {
    constexpr uint64 HUGE_PAGE = uint64(1) << 21;
    const uint64 first = (reinterpret_cast<uint64>(start) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const uint64 last = (reinterpret_cast<uint64>(start) + size) & ~(HUGE_PAGE - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

} // namespace

JoinChainDirectory::JoinChainDirectory(BufferManager& bufferManager) : bufferManager(bufferManager) {}

JoinChainDirectory::~JoinChainDirectory() = default;

uint64 JoinChainDirectory::capacityFor(uint64 rows, uint64 minimum) {
    if (rows * 4 <= minimum * 3) {
        return minimum;
    }
    return std::max(minimum, nextPowerOfTwo(rows + rows / 2 + 1));
}

void JoinChainDirectory::reset(uint64 newCapacity, uint64 threads) {
    // The old slots go first, so that both arrays never count against the memory limit at once.
    handle.reset();
    slots = nullptr;
    capacity = 0;
    handle = bufferManager.allocate(newCapacity * sizeof(HTEntry64));
    auto* bytes = handle->ptr();
    adviseHugePages(bytes, newCapacity * sizeof(HTEntry64));
    const uint64 workers = std::clamp<uint64>(newCapacity / PARALLEL_CLEAR_SLOTS, 1, std::max<uint64>(threads, 1));
    // Fresh pages fault in as they are cleared: on several threads the kernel zeroes them in
    // parallel too.
    runOnThreads(workers, [&](uint64 t) {
        const uint64 first = newCapacity * t / workers;
        const uint64 last = newCapacity * (t + 1) / workers;
        std::memset(bytes + first * sizeof(HTEntry64), 0, (last - first) * sizeof(HTEntry64));
    });
    slots = reinterpret_cast<HTEntry64*>(bytes);
    capacity = newCapacity;
    bitmask = newCapacity - 1;
    positionShift = SlotPosition::shiftFor(newCapacity);
}

void JoinChainDirectory::link(data_ptr_t const* rows, uint64 count) {
    for (uint64 i = 0; i < std::min(count, PREFETCH_DISTANCE); i++) {
        __builtin_prefetch(&slots[SlotPosition::home(storedHash(rows[i]), positionShift)], 1);
    }
    for (uint64 i = 0; i < count; i++) {
        if (i + PREFETCH_DISTANCE < count) {
            __builtin_prefetch(&slots[SlotPosition::home(storedHash(rows[i + PREFETCH_DISTANCE]), positionShift)], 1);
        }
        const uint64 hash = storedHash(rows[i]);
        const HTEntry64 entry(HTEntry64::saltOf(hash), rows[i]);
        uint64 position = SlotPosition::home(hash, positionShift);
        // Several threads may link rows at once: a slot changes only by compare-and-swap, and a
        // slot once taken keeps its hash, so a walk never needs to look back.
        while (true) {
            std::atomic_ref<uint64> slot(slots[position].bits);
            HTEntry64 seen;
            seen.bits = slot.load(std::memory_order_acquire);
            const bool sameChain = !seen.empty() && seen.salt() == entry.salt() && storedHash(seen.row()) == hash;
            if (!seen.empty() && !sameChain) {
                position = (position + 1) & bitmask;
                continue;
            }
            const data_ptr_t following = seen.row();
            std::memcpy(rows[i] + nextOffset, &following, sizeof(data_ptr_t));
            if (slot.compare_exchange_strong(seen.bits, entry.bits, std::memory_order_acq_rel)) {
                break;
            }
        }
    }
}

data_ptr_t JoinChainDirectory::head(uint64 hash) const {
    const uint64 salt = HTEntry64::saltOf(hash);
    for (uint64 position = SlotPosition::home(hash, positionShift);; position = (position + 1) & bitmask) {
        const HTEntry64 slot = slots[position];
        if (slot.empty()) {
            return nullptr;
        }
        if (slot.salt() == salt && storedHash(slot.row()) == hash) {
            return slot.row();
        }
    }
}

void JoinChainDirectory::heads(const uint64* hashes, const SelectionVector& sel, uint64 from, uint64 to,
                               data_ptr_t* heads) const {
    if (capacity == 0) {
        std::fill(heads, heads + (to - from), nullptr);
        return;
    }
    // Rows go in groups: every home slot of a group is requested before the first is read,
    // then every matching row before the first is compared, so the misses of a group overlap.
    uint64 positions[HEAD_GROUP];
    for (uint64 start = from; start < to; start += HEAD_GROUP) {
        const uint64 end = std::min(to, start + HEAD_GROUP);
        for (uint64 i = start; i < end; i++) {
            positions[i - start] = SlotPosition::home(hashes[sel.getIndex(i)], positionShift);
            __builtin_prefetch(&slots[positions[i - start]], 0);
        }
        for (uint64 i = start; i < end; i++) {
            const uint64 salt = HTEntry64::saltOf(hashes[sel.getIndex(i)]);
            uint64 position = positions[i - start];
            while (!slots[position].empty() && slots[position].salt() != salt) {
                position = (position + 1) & bitmask;
            }
            heads[i - from] = slots[position].empty() ? nullptr : slots[position].row();
            if (heads[i - from] != nullptr) {
                // A row may straddle two cache lines: both are requested.
                __builtin_prefetch(heads[i - from], 0);
                __builtin_prefetch(heads[i - from] + rowEnd - 1, 0);
            }
        }
    }
    // Second pass: a salt can be shared by other hashes; those rows walk on.
    for (uint64 i = from; i < to; i++) {
        const uint64 hash = hashes[sel.getIndex(i)];
        if (heads[i - from] != nullptr && storedHash(heads[i - from]) != hash) {
            heads[i - from] = head(hash);
        }
    }
}

} // namespace orvane
