#include <algorithm>

#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/null_marker.hpp"

namespace orvane {

namespace {

// Row r of a view is NULL when its mask has words covering the position the selection names
// and that position's bit is clear; positions beyond the words count as valid.
bool viewRowIsNull(const VectorData& view, uint64 row) {
    return !view.validity->rowIsValid(view.sel->getIndex(row));
}

// The word of a FLAT operand's validity covering rows 64 * word onwards: all valid beyond its
// words.
uint64 operandWord(const ValidityMask& mask, uint64 word) {
    return mask.hasWords() && word < mask.wordCount() ? mask.getData()[word] : ~uint64(0);
}

// Both operands read with the identity selection: whole words at a time.
void mergeFlatWords(const ValidityMask& left, const ValidityMask& right, Vector& result, uint64 count) {
    NullMarker marker(result.validity(), count);
    const uint64 words = (count + ValidityMask::BITS_PER_WORD - 1) / ValidityMask::BITS_PER_WORD;
    for (uint64 word = 0; word < words; word++) {
        uint64 valid = operandWord(left, word) & operandWord(right, word);
        const uint64 rowsInWord = std::min<uint64>(ValidityMask::BITS_PER_WORD, count - word * ValidityMask::BITS_PER_WORD);
        if (rowsInWord < ValidityMask::BITS_PER_WORD) {
            valid |= ~uint64(0) << rowsInWord;
        }
        while (valid != ~uint64(0)) {
            const uint64 bit = static_cast<uint64>(__builtin_ctzll(~valid));
            marker.mark(word * ValidityMask::BITS_PER_WORD + bit);
            valid |= uint64(1) << bit;
        }
    }
}

} // namespace

void VectorOperations::mergeNulls(Vector& left, Vector& right, Vector& result, uint64 count) {
    if (!left.validity().hasWords() && !right.validity().hasWords()) {
        return;
    }
    if (result.getVectorType() == VectorType::CONSTANT) {
        if (!left.rowIsValid(0) || !right.rowIsValid(0)) {
            result.validity().setInvalid(0);
        }
        return;
    }
    VectorData leftView;
    VectorData rightView;
    left.orrify(count, leftView);
    right.orrify(count, rightView);
    if (leftView.sel->isIdentity() && rightView.sel->isIdentity()) {
        mergeFlatWords(*leftView.validity, *rightView.validity, result, count);
        return;
    }
    NullMarker marker(result.validity(), count);
    for (uint64 row = 0; row < count; row++) {
        if (viewRowIsNull(leftView, row) || viewRowIsNull(rightView, row)) {
            marker.mark(row);
        }
    }
}

void VectorOperations::mergeUnaryNulls(Vector& input, Vector& result, uint64 count) {
    if (!input.validity().hasWords()) {
        return;
    }
    if (result.getVectorType() == VectorType::CONSTANT) {
        if (!input.rowIsValid(0)) {
            result.validity().setInvalid(0);
        }
        return;
    }
    VectorData view;
    input.orrify(count, view);
    NullMarker marker(result.validity(), count);
    for (uint64 row = 0; row < count; row++) {
        if (viewRowIsNull(view, row)) {
            marker.mark(row);
        }
    }
}

} // namespace orvane
