#pragma once

#include <memory>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "core/string_heap.hpp"

namespace orvane {

enum class VectorDataMngrType : uint8 {
    PLAIN_BUFFER = 0,
    DICTIONARY_BUFFER = 1,
    STRING_BUFFER = 2,
    CHILD_BUFFER = 3,
};

// A buffer that vectors share through shared_ptr. There are no virtual operations: every
// buffer is made with std::make_shared of its own kind, so the control block destroys it
// as that kind whichever holder lets go last.
class VectorDataMngr {
public:
    // A plain buffer of the given number of bytes, not zeroed.
    static std::shared_ptr<VectorDataMngr> createPlain(uint64 bytes);

    explicit VectorDataMngr(VectorDataMngrType type) : bufferType_(type) {}
    VectorDataMngr(const VectorDataMngr&) = delete;
    VectorDataMngr& operator=(const VectorDataMngr&) = delete;

    VectorDataMngrType getBufferType() const { return bufferType_; }
    // The owned byte array of a plain buffer; null for the other kinds.
    data_ptr_t getData() const { return data_.get(); }

private:
    VectorDataMngrType bufferType_;
    std::unique_ptr<uint8[]> data_;
};

// The selection of a DICTIONARY vector.
class DictionaryDataMngr : public VectorDataMngr {
public:
    // The selection shares ownership of the index array.
    explicit DictionaryDataMngr(std::shared_ptr<sel_t[]> indices);
    // Shares the other selection's index buffer; a selection without a buffer of its own
    // is copied as a bare pointer into the caller's array.
    explicit DictionaryDataMngr(const SelectionVector& selection);

    const SelectionVector& getSelVector() const { return sel_; }

private:
    SelectionVector sel_;
};

// The string storage of a STRING vector: its own heap, and buffers of others that some of
// its strings point into.
class StringDataMngr : public VectorDataMngr {
public:
    StringDataMngr() : VectorDataMngr(VectorDataMngrType::STRING_BUFFER) {}

    StringHeap& getHeap() { return heap_; }
    void addReference(std::shared_ptr<VectorDataMngr> buffer) { references_.push_back(std::move(buffer)); }
    const std::vector<std::shared_ptr<VectorDataMngr>>& getReferences() const { return references_; }

private:
    StringHeap heap_;
    std::vector<std::shared_ptr<VectorDataMngr>> references_;
};

} // namespace orvane
