#pragma once

#include <memory>

#include "core/numeric_types.hpp"

namespace orvane {

class SelectionVector;

// One bit per row, set when the row is valid (not NULL). No words means every row is
// valid, and rows beyond the words read as valid. Masks that share a buffer keep sharing
// it when one of them is written.
class ValidityMask {
public:
    static constexpr uint64 BITS_PER_WORD = 64;

    bool rowIsValid(uint64 row) const {
        if (words_ == nullptr || row >= wordCount_ * BITS_PER_WORD) {
            return true;
        }
        return (words_[row / BITS_PER_WORD] >> (row % BITS_PER_WORD)) & 1;
    }
    // Callers ensure the mask is writable for the row first.
    void setInvalidUnsafe(uint64 row) { words_[row / BITS_PER_WORD] &= ~(uint64(1) << (row % BITS_PER_WORD)); }
    void setValidUnsafe(uint64 row) { words_[row / BITS_PER_WORD] |= uint64(1) << (row % BITS_PER_WORD); }
    void setInvalid(uint64 row) {
        ensureWritable(row + 1);
        setInvalidUnsafe(row);
    }
    void setValid(uint64 row) {
        if (words_ != nullptr && row < wordCount_ * BITS_PER_WORD) {
            setValidUnsafe(row);
        }
    }
    void set(uint64 row, bool valid) { valid ? setValid(row) : setInvalid(row); }

    bool hasWords() const { return words_ != nullptr; }
    uint64* getData() const { return words_; }
    uint64 wordCount() const { return wordCount_; }
    uint64 capacity() const { return wordCount_ * BITS_PER_WORD; }

    void ensureWritable(uint64 count);
    void setAllValid();
    void setAllInvalid(uint64 count);
    bool checkAllValid(uint64 count) const;
    ValidityMask copy() const;
    void slice(const ValidityMask& other, uint64 offset, uint64 count);
    void gatherFrom(const ValidityMask& other, const SelectionVector& selection, uint64 count);
    void combine(const ValidityMask& other, uint64 count);

private:
    std::shared_ptr<uint64[]> buffer_;
    uint64* words_ = nullptr;
    uint64 wordCount_ = 0;
};

} // namespace orvane
