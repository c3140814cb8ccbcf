#include "core/allocator.hpp"

#include <cstdlib>
#include <sys/mman.h>

namespace orvane {

namespace {

// Bytes of one transparent huge page on x86-64 and on arm64 with 4 KiB base pages.
constexpr uint64 HUGE_PAGE = uint64(2) << 20;

data_ptr_t mallocAllocate(PrivateAllocatorData*, uint64 size) {
    if (size < HUGE_PAGE) {
        return static_cast<data_ptr_t>(std::malloc(size));
    }
    // Large buffers (hash slot arrays, big blocks) are written whole right away: in huge pages
    // that costs one fault per 2 MiB instead of one per 4 KiB, which dominates filling fresh
    // memory from many threads. The advice is a hint; where it is refused nothing changes.
    void* pointer = std::aligned_alloc(HUGE_PAGE, (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE);
    if (pointer != nullptr) {
        madvise(pointer, size, MADV_HUGEPAGE);
    }
    return static_cast<data_ptr_t>(pointer);
}

void mallocFree(PrivateAllocatorData*, data_ptr_t pointer, uint64) {
    std::free(pointer);
}

data_ptr_t mallocReallocate(PrivateAllocatorData*, data_ptr_t pointer, uint64 size) {
    return static_cast<data_ptr_t>(std::realloc(pointer, size));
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
