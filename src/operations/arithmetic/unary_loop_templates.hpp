#pragma once

#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/null_marker.hpp"

namespace orvane {

// The loop of a one-operand kernel: `bool op(S value, R& out)` writes the result of one input
// value, or returns false when it has none (the row becomes NULL). A CONSTANT input gives a
// CONSTANT result computed once whatever the count; every other kind gives a FLAT result of count
// rows, a DICTIONARY or sequence input being read through Vector::orrify. A NULL input row, and a
// row without a result, holds the result type's NULL fill value; VectorOperations::mergeUnaryNulls
// runs last.
template <class S, class R, class OP>
void unaryKernel(Vector& input, Vector& result, uint64 count, const OP& op) {
    R* out = reinterpret_cast<R*>(result.getData());
    const bool inputHasNulls = input.validity().hasWords();
    NullMarker failed(result.validity(), count);
    auto compute = [&](S value, uint64 row) {
        if (!op(value, out[row])) {
            result.writeNullFill(row);
            failed.mark(row);
        }
    };
    if (input.getVectorType() == VectorType::CONSTANT) {
        result.setVectorType(VectorType::CONSTANT);
        if (inputHasNulls && !input.rowIsValid(0)) {
            result.writeNullFill(0);
        } else {
            compute(*reinterpret_cast<const S*>(input.getData()), 0);
        }
        VectorOperations::mergeUnaryNulls(input, result, count);
        return;
    }
    VectorData view;
    input.orrify(count, view);
    result.setVectorType(VectorType::FLAT);
    const S* in = reinterpret_cast<const S*>(view.data);
    const SelectionVector& sel = *view.sel;
    if (!inputHasNulls && sel.isIdentity()) {
        for (uint64 row = 0; row < count; row++) {
            compute(in[row], row);
        }
    } else {
        for (uint64 row = 0; row < count; row++) {
            const uint64 position = sel.getIndex(row);
            if (inputHasNulls && !view.validity->rowIsValid(position)) {
                result.writeNullFill(row);
            } else {
                compute(in[position], row);
            }
        }
    }
    VectorOperations::mergeUnaryNulls(input, result, count);
}

} // namespace orvane
