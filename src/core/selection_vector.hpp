#pragma once

#include <memory>
#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

// A list of row indices; without an index array it is the identity selection.
class SelectionVector {
public:
    SelectionVector() = default;
    // Borrows indices owned by someone else.
    explicit SelectionVector(sel_t* indices) : indices_(indices) {}
    // Owns a fresh buffer of the given number of indices.
    explicit SelectionVector(uint64 count) { initialize(count); }
    explicit SelectionVector(std::shared_ptr<sel_t[]> buffer) : indices_(buffer.get()), buffer_(std::move(buffer)) {}

    void initialize(uint64 count) {
        buffer_ = std::shared_ptr<sel_t[]>(new sel_t[count > 0 ? count : 1]);
        indices_ = buffer_.get();
    }
    void initialize(const SelectionVector& other) {
        indices_ = other.indices_;
        buffer_ = other.buffer_;
    }

    uint64 getIndex(uint64 i) const { return indices_ == nullptr ? i : indices_[i]; }
    void setIndex(uint64 i, uint64 row) { indices_[i] = static_cast<sel_t>(row); }
    bool isIdentity() const { return indices_ == nullptr; }
    sel_t* data() const { return indices_; }
    const std::shared_ptr<sel_t[]>& buffer() const { return buffer_; }

    // this[selection[i]] for i below count, as a new buffer.
    std::shared_ptr<sel_t[]> slice(const SelectionVector& selection, uint64 count) const;
    std::string toString(uint64 count) const;

private:
    sel_t* indices_ = nullptr;
    std::shared_ptr<sel_t[]> buffer_;
};

} // namespace orvane
