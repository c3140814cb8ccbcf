#pragma once

#include <algorithm>
#include <type_traits>

#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/null_marker.hpp"
#include "operations/arithmetic/operand_reader.hpp"

namespace orvane {

// The element-wise loop of every two-operand arithmetic kernel. Both operands are read through
// OperandReaders into the computing type D, and OP combines them into a RES value per row:
//   `RES operator()(D left, D right) const`               when OP::MAY_FAIL is false;
//   `bool operator()(D left, D right, RES& out) const`    when it is true: false means the row
//                                                          has no value and becomes NULL.
// Two CONSTANT operands give a CONSTANT result computed once whatever the count; every other mix
// gives a FLAT result of count rows, an operand other than FLAT or CONSTANT being read through
// Vector::orrify. Every row is computed, NULL rows included; the operands' NULLs are carried over
// by VectorOperations::mergeNulls last. Rows are processed in blocks of STANDARD_VECTOR_SIZE, so
// any count is served; an operand that needs no conversion is read where it lies.

namespace arithmetic_detail {

// One operand as the loops see it: its single value, or its rows through a selection.
template <class D>
struct OperandRows {
    bool constant = false;
    D value{};
    const_data_ptr_t data = nullptr;
    const SelectionVector* sel = nullptr;
};

template <class D>
OperandRows<D> operandRows(Vector& vector, uint64 count, const OperandReader<D>& reader, VectorData& view) {
    OperandRows<D> rows;
    switch (vector.getVectorType()) {
    case VectorType::CONSTANT:
        rows.constant = true;
        rows.value = reader.readOne(vector.getData());
        return rows;
    case VectorType::FLAT:
        rows.data = vector.getData();
        rows.sel = &FlatVector::INCREMENTAL_SELECTION_VECTOR;
        return rows;
    default:
        vector.orrify(count, view);
        rows.data = view.data;
        rows.sel = view.sel;
        return rows;
    }
}

// Rows offset .. offset + count - 1 of a non-constant operand as D values.
template <class D>
const D* operandBlock(const OperandRows<D>& rows, const OperandReader<D>& reader, uint64 offset, uint64 count,
                      D* buffer) {
    if (reader.inPlace && rows.sel->isIdentity()) {
        return reinterpret_cast<const D*>(rows.data) + offset;
    }
    reader.convert(rows.data, *rows.sel, offset, count, buffer, reader.scaling);
    return buffer;
}

template <class D, class RES, class OP>
void combine(D left, D right, RES* out, uint64 row, const OP& op, NullMarker& failed) {
    if constexpr (OP::MAY_FAIL) {
        if (!op(left, right, out[row])) {
            out[row] = RES{};
            failed.mark(row);
        }
    } else {
        out[row] = op(left, right);
    }
}

// The three loops of the FLAT and CONSTANT combinations, without a per-row branch on the vector
// kind. The result never overlaps an operand (callers hand in a fresh result vector), and a full
// block has a trip count known when compiling, so the compiler runs them several rows at a time.
template <class D, class RES, class OP, class ROWS>
void constantFlatRows(D left, const D* __restrict right, RES* __restrict out, ROWS rows, const OP& op) {
    for (uint64 i = 0; i < rows; i++) {
        out[i] = op(left, right[i]);
    }
}

template <class D, class RES, class OP, class ROWS>
void flatConstantRows(const D* __restrict left, D right, RES* __restrict out, ROWS rows, const OP& op) {
    for (uint64 i = 0; i < rows; i++) {
        out[i] = op(left[i], right);
    }
}

template <class D, class RES, class OP, class ROWS>
void flatFlatRows(const D* __restrict left, const D* __restrict right, RES* __restrict out, ROWS rows, const OP& op) {
    for (uint64 i = 0; i < rows; i++) {
        out[i] = op(left[i], right[i]);
    }
}

template <class D, class RES, class OP>
void combineBlock(const OperandRows<D>& left, const D* leftValues, const OperandRows<D>& right, const D* rightValues,
                  RES* out, uint64 offset, uint64 count, const OP& op, NullMarker& failed) {
    if constexpr (OP::MAY_FAIL) {
        for (uint64 i = 0; i < count; i++) {
            const D l = left.constant ? left.value : leftValues[i];
            const D r = right.constant ? right.value : rightValues[i];
            combine(l, r, out, offset + i, op, failed);
        }
    } else {
        auto run = [&](auto rows) {
            if (left.constant) {
                constantFlatRows(left.value, rightValues, out + offset, rows, op);
            } else if (right.constant) {
                flatConstantRows(leftValues, right.value, out + offset, rows, op);
            } else {
                flatFlatRows(leftValues, rightValues, out + offset, rows, op);
            }
        };
        if (count == STANDARD_VECTOR_SIZE) {
            run(std::integral_constant<uint64, STANDARD_VECTOR_SIZE>{});
        } else {
            run(count);
        }
    }
}

} // namespace arithmetic_detail

template <class D, class RES, class OP>
void binaryKernel(Vector& left, Vector& right, Vector& result, uint64 count, const OperandReader<D>& leftReader,
                  const OperandReader<D>& rightReader, const OP& op) {
    using namespace arithmetic_detail;
    RES* out = reinterpret_cast<RES*>(result.getData());
    if (left.getVectorType() == VectorType::CONSTANT && right.getVectorType() == VectorType::CONSTANT) {
        result.setVectorType(VectorType::CONSTANT);
        NullMarker failed(result.validity(), 1);
        combine(leftReader.readOne(left.getData()), rightReader.readOne(right.getData()), out, 0, op, failed);
        VectorOperations::mergeNulls(left, right, result, count);
        return;
    }
    VectorData leftView;
    VectorData rightView;
    const OperandRows<D> leftRows = operandRows(left, count, leftReader, leftView);
    const OperandRows<D> rightRows = operandRows(right, count, rightReader, rightView);
    result.setVectorType(VectorType::FLAT);
    NullMarker failed(result.validity(), count);
    D leftBuffer[STANDARD_VECTOR_SIZE];
    D rightBuffer[STANDARD_VECTOR_SIZE];
    for (uint64 offset = 0; offset < count; offset += STANDARD_VECTOR_SIZE) {
        const uint64 block = std::min<uint64>(STANDARD_VECTOR_SIZE, count - offset);
        const D* leftValues = leftRows.constant ? nullptr : operandBlock(leftRows, leftReader, offset, block, leftBuffer);
        const D* rightValues =
            rightRows.constant ? nullptr : operandBlock(rightRows, rightReader, offset, block, rightBuffer);
        combineBlock(leftRows, leftValues, rightRows, rightValues, out, offset, block, op, failed);
    }
    VectorOperations::mergeNulls(left, right, result, count);
}

} // namespace orvane
