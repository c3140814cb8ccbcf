#pragma once

#include <memory>

#include "core/numeric_types.hpp"

namespace orvane {

// State a custom allocator keeps for its callbacks; opaque to the Allocator itself.
class PrivateAllocatorData {
public:
    virtual ~PrivateAllocatorData() = default;
};

using allocate_function_ptr_t = data_ptr_t (*)(PrivateAllocatorData* privateData, uint64 size);
using free_function_ptr_t = void (*)(PrivateAllocatorData* privateData, data_ptr_t pointer, uint64 size);
using reallocate_function_ptr_t = data_ptr_t (*)(PrivateAllocatorData* privateData, data_ptr_t pointer,
                                                 uint64 size);

// Replaceable allocation callbacks owned by the engine context. The results are not checked
// here: a caller that gets a null pointer reports the failure itself.
class Allocator {
public:
    // malloc, free and realloc, without private data.
    Allocator();
    Allocator(allocate_function_ptr_t allocateFunction, free_function_ptr_t freeFunction,
              reallocate_function_ptr_t reallocateFunction, std::unique_ptr<PrivateAllocatorData> privateData);

    data_ptr_t allocateData(uint64 size);
    void freeData(data_ptr_t pointer, uint64 size);
    data_ptr_t reallocateData(data_ptr_t pointer, uint64 size);

private:
    allocate_function_ptr_t allocateFunction_;
    free_function_ptr_t freeFunction_;
    reallocate_function_ptr_t reallocateFunction_;
    std::unique_ptr<PrivateAllocatorData> privateData_;
};

// One buffer obtained from an allocator, given back when reset or destroyed. The allocator
// must outlive it.
class AllocatedData {
public:
    AllocatedData(Allocator& allocator, data_ptr_t pointer, uint64 size);
    ~AllocatedData();
    AllocatedData(const AllocatedData&) = delete;
    AllocatedData& operator=(const AllocatedData&) = delete;

    data_ptr_t get() const { return pointer_; }
    uint64 getSize() const { return size_; }
    void reset();

private:
    Allocator& allocator_;
    data_ptr_t pointer_;
    uint64 size_;
};

} // namespace orvane
