#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/allocator.hpp"

using namespace orvane;

namespace {

// Records every callback so tests can see what reached the allocator.
struct CountingData : PrivateAllocatorData {
    std::vector<uint64> freedSizes;
    int allocations = 0;
    int reallocations = 0;
};

data_ptr_t countingAllocate(PrivateAllocatorData* data, uint64 size) {
    static_cast<CountingData*>(data)->allocations++;
    return static_cast<data_ptr_t>(std::malloc(size));
}

void countingFree(PrivateAllocatorData* data, data_ptr_t pointer, uint64 size) {
    static_cast<CountingData*>(data)->freedSizes.push_back(size);
    std::free(pointer);
}

data_ptr_t countingReallocate(PrivateAllocatorData* data, data_ptr_t pointer, uint64 size) {
    static_cast<CountingData*>(data)->reallocations++;
    return static_cast<data_ptr_t>(std::realloc(pointer, size));
}

} // namespace

TEST(AllocatorTest, CustomCallbacksReceivePrivateData) {
    auto owned = std::make_unique<CountingData>();
    CountingData* data = owned.get();
    Allocator allocator(countingAllocate, countingFree, countingReallocate, std::move(owned));
    data_ptr_t pointer = allocator.allocateData(16);
    ASSERT_NE(pointer, nullptr);
    pointer = allocator.reallocateData(pointer, 64);
    ASSERT_NE(pointer, nullptr);
    {
        AllocatedData buffer(allocator, pointer, 64);
        buffer.reset();
        buffer.reset();
        EXPECT_EQ(buffer.get(), nullptr);
    }
    EXPECT_EQ(data->allocations, 1);
    EXPECT_EQ(data->reallocations, 1);
    EXPECT_EQ(data->freedSizes, std::vector<uint64>{64});
}

TEST(AllocatorTest, DestructorReleasesOnce) {
    auto owned = std::make_unique<CountingData>();
    CountingData* data = owned.get();
    Allocator allocator(countingAllocate, countingFree, countingReallocate, std::move(owned));
    { AllocatedData buffer(allocator, allocator.allocateData(8), 8); }
    { AllocatedData empty(allocator, nullptr, 0); }
    EXPECT_EQ(data->freedSizes, std::vector<uint64>{8});
}

TEST(AllocatorTest, DefaultAllocatorUsesTheHeap) {
    Allocator allocator;
    data_ptr_t pointer = allocator.allocateData(32);
    ASSERT_NE(pointer, nullptr);
    pointer[31] = 7;
    pointer = allocator.reallocateData(pointer, 4096);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer[31], 7);
    AllocatedData buffer(allocator, pointer, 4096);
    EXPECT_EQ(buffer.getSize(), 4096u);
}
