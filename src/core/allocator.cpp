#include "core/allocator.hpp"

#include <cstdlib>

#include <sys/mman.h>

namespace orvane {

namespace {

// Bytes of one transparent huge page on x86-64 and on arm64 with 4 KiB base pages.
constexpr uint64 HUGE_PAGE_BYTES = uint64(2) << 20;
// From this size on a buffer is placed on huge-page boundaries and asks for huge pages. Hash
// tables this big are probed at random, and with small pages nearly every probe would also miss
// the address translation cache; and large buffers are written whole right away, which costs one
// fault per 2 MiB instead of one per 4 KiB when many threads fill fresh memory.
constexpr uint64 HUGE_PAGE_MINIMUM = HUGE_PAGE_BYTES;

void adviseHugePages(data_ptr_t pointer, uint64 size) {
    if (pointer == nullptr || size < HUGE_PAGE_MINIMUM) {
        return;
    }
    const uint64 begin = (reinterpret_cast<uint64>(pointer) + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
    const uint64 end = (reinterpret_cast<uint64>(pointer) + size) & ~(HUGE_PAGE_BYTES - 1);
    if (end > begin) {
        // Only advice: where the kernel has no huge page, small pages serve as before.
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

data_ptr_t mallocAllocate(PrivateAllocatorData*, uint64 size) {
    if (size < HUGE_PAGE_MINIMUM) {
        return static_cast<data_ptr_t>(std::malloc(size));
    }
    void* pointer = nullptr;
    if (posix_memalign(&pointer, HUGE_PAGE_BYTES, size) != 0) {
        return nullptr;
    }
    adviseHugePages(static_cast<data_ptr_t>(pointer), size);
    return static_cast<data_ptr_t>(pointer);
}

void mallocFree(PrivateAllocatorData*, data_ptr_t pointer, uint64) {
    std::free(pointer);
}

data_ptr_t mallocReallocate(PrivateAllocatorData*, data_ptr_t pointer, uint64 size) {
    auto* moved = static_cast<data_ptr_t>(std::realloc(pointer, size));
    adviseHugePages(moved, size);
    return moved;
}

} // namespace

Allocator::Allocator() : Allocator(mallocAllocate, mallocFree, mallocReallocate, nullptr) {}

Allocator::Allocator(allocate_function_ptr_t allocateFunction, free_function_ptr_t freeFunction,
                     reallocate_function_ptr_t reallocateFunction, std::unique_ptr<PrivateAllocatorData> privateData)
    : allocateFunction_(allocateFunction), freeFunction_(freeFunction), reallocateFunction_(reallocateFunction),
      privateData_(std::move(privateData)) {}

data_ptr_t Allocator::allocateData(uint64 size) {
    return allocateFunction_(privateData_.get(), size);
}

void Allocator::freeData(data_ptr_t pointer, uint64 size) {
    freeFunction_(privateData_.get(), pointer, size);
}

data_ptr_t Allocator::reallocateData(data_ptr_t pointer, uint64 size) {
    return reallocateFunction_(privateData_.get(), pointer, size);
}

AllocatedData::AllocatedData(Allocator& allocator, data_ptr_t pointer, uint64 size)
    : allocator_(allocator), pointer_(pointer), size_(size) {}

AllocatedData::~AllocatedData() {
    reset();
}

void AllocatedData::reset() {
    if (pointer_ == nullptr) {
        return;
    }
    allocator_.freeData(pointer_, size_);
    pointer_ = nullptr;
}

} // namespace orvane
