#include "core/validity_mask.hpp"

#include <algorithm>

#include "core/selection_vector.hpp"

namespace orvane {

namespace {

uint64 wordsFor(uint64 rows) { return (rows + ValidityMask::BITS_PER_WORD - 1) / ValidityMask::BITS_PER_WORD; }

} // namespace

void ValidityMask::ensureWritable(uint64 count) {
    uint64 needed = wordsFor(std::max(count, STANDARD_VECTOR_SIZE));
    if (words_ != nullptr && wordCount_ >= needed) {
        return;
    }
    std::shared_ptr<uint64[]> fresh(new uint64[needed]);
    std::fill(fresh.get(), fresh.get() + needed, ~uint64(0));
    if (words_ != nullptr) {
        std::copy(words_, words_ + wordCount_, fresh.get());
    }
    buffer_ = std::move(fresh);
    words_ = buffer_.get();
    wordCount_ = needed;
}

void ValidityMask::setAllValid() {
    buffer_.reset();
    words_ = nullptr;
    wordCount_ = 0;
}

void ValidityMask::setAllInvalid(uint64 count) {
    ensureWritable(count);
    std::fill(words_, words_ + wordCount_, uint64(0));
}

bool ValidityMask::checkAllValid(uint64 count) const {
    if (words_ == nullptr || count == 0) {
        return true;
    }
    for (uint64 row = 0; row < count; row++) {
        if (!rowIsValid(row)) {
            return false;
        }
    }
    return true;
}

ValidityMask ValidityMask::copy() const {
    ValidityMask result;
    if (words_ == nullptr) {
        return result;
    }
    result.ensureWritable(wordCount_ * BITS_PER_WORD);
    std::copy(words_, words_ + wordCount_, result.words_);
    return result;
}

void ValidityMask::slice(const ValidityMask& other, uint64 offset, uint64 count) {
    setAllValid();
    if (other.words_ == nullptr) {
        return;
    }
    ensureWritable(count);
    uint64 otherCapacity = other.capacity();
    if (offset >= otherCapacity) {
        return;
    }
    uint64 limit = std::min(count, otherCapacity - offset);
    for (uint64 i = 0; i < limit; i++) {
        if (!other.rowIsValid(offset + i)) {
            setInvalidUnsafe(i);
        }
    }
}

void ValidityMask::gatherFrom(const ValidityMask& other, const SelectionVector& selection, uint64 count) {
    setAllValid();
    if (other.words_ == nullptr) {
        return;
    }
    ensureWritable(count);
    for (uint64 i = 0; i < count; i++) {
        if (!other.rowIsValid(selection.getIndex(i))) {
            setInvalidUnsafe(i);
        }
    }
}

void ValidityMask::combine(const ValidityMask& other, uint64 count) {
    if (other.words_ == nullptr) {
        return;
    }
    ensureWritable(count);
    for (uint64 row = 0; row < count; row++) {
        if (!other.rowIsValid(row)) {
            setInvalidUnsafe(row);
        }
    }
}

} // namespace orvane
