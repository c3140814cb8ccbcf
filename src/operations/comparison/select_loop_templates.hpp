#pragma once

#include "core/selection_vector.hpp"
#include "core/validity_mask.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "operations/comparison/select_call.hpp"

namespace orvane {

// The one selection loop behind every comparison. An operand is read as a FLAT array, as a
// CONSTANT (one value for every row, its NULL flag settled before the loop) or through a
// view of any other kind; FLAT and CONSTANT operands are tested for validity only when a mask
// has words; each row number is written to every given output and only the count of its
// own side advances, so the loop does not branch on the outcome. PRED is the row test of two
// valid values.

template <class T>
struct FlatSide {
    const T* data;
    const ValidityMask* validity;

    const T& value(uint64 row) const { return data[row]; }
    bool valid(uint64 row) const { return validity->rowIsValid(row); }
};

template <class T>
struct ConstantSide {
    T constant;

    const T& value(uint64) const { return constant; }
    bool valid(uint64) const { return true; }
};

template <class T>
struct ViewSide {
    const T* data;
    const SelectionVector* sel;
    const ValidityMask* validity;

    const T& value(uint64 row) const { return data[sel->getIndex(row)]; }
    bool valid(uint64 row) const { return validity->rowIsValid(sel->getIndex(row)); }
};

// Where row numbers go. The filter asks for both outputs and the one-output entry for the
// true rows: those loops test nothing per row; the rarer requests test which outputs exist.
struct BothOutputs {
    sel_t* trueOut;
    sel_t* falseOut;

    void write(sel_t row, uint64 trueCount, uint64 falseCount) const {
        trueOut[trueCount] = row;
        falseOut[falseCount] = row;
    }
};

struct TrueOutput {
    sel_t* trueOut;
    sel_t* falseOut;

    void write(sel_t row, uint64 trueCount, uint64) const { trueOut[trueCount] = row; }
};

struct GivenOutputs {
    sel_t* trueOut;
    sel_t* falseOut;

    void write(sel_t row, uint64 trueCount, uint64 falseCount) const {
        if (trueOut != nullptr) {
            trueOut[trueCount] = row;
        }
        if (falseOut != nullptr) {
            falseOut[falseCount] = row;
        }
    }
};

template <bool NULLS, class OUTPUT, class LEFT, class RIGHT, class PRED>
uint64 selectRows(const LEFT& left, const RIGHT& right, const SelectCall& call, const PRED& pred) {
    const OUTPUT output{call.trueSel == nullptr ? nullptr : call.trueSel->data(),
                        call.falseSel == nullptr ? nullptr : call.falseSel->data()};
    uint64 trueCount = 0;
    uint64 falseCount = 0;
    for (uint64 i = 0; i < call.count; i++) {
        const auto row = static_cast<sel_t>(call.rows.getIndex(i));
        bool match;
        if constexpr (NULLS) {
            match = left.valid(row) && right.valid(row) && pred(left.value(row), right.value(row));
        } else {
            match = pred(left.value(row), right.value(row));
        }
        output.write(row, trueCount, falseCount);
        trueCount += match;
        falseCount += !match;
    }
    call.falseCount = falseCount;
    return trueCount;
}

template <bool NULLS, class LEFT, class RIGHT, class PRED>
uint64 selectInto(const LEFT& left, const RIGHT& right, const SelectCall& call, const PRED& pred) {
    if (call.trueSel != nullptr && call.falseSel != nullptr) {
        return selectRows<NULLS, BothOutputs>(left, right, call, pred);
    }
    if (call.trueSel != nullptr) {
        return selectRows<NULLS, TrueOutput>(left, right, call, pred);
    }
    return selectRows<NULLS, GivenOutputs>(left, right, call, pred);
}

template <class LEFT, class RIGHT, class PRED>
uint64 selectChecked(bool nulls, const LEFT& left, const RIGHT& right, const SelectCall& call, const PRED& pred) {
    return nulls ? selectInto<true>(left, right, call, pred) : selectInto<false>(left, right, call, pred);
}

// Compares left values of storage L with right values of storage R row by row.
template <class L, class R, class PRED>
uint64 selectVectors(Vector& left, Vector& right, const SelectCall& call, const PRED& pred) {
    const VectorType leftKind = left.getVectorType();
    const VectorType rightKind = right.getVectorType();
    const bool leftConstant = leftKind == VectorType::CONSTANT;
    const bool rightConstant = rightKind == VectorType::CONSTANT;
    const bool leftDirect = leftConstant || leftKind == VectorType::FLAT;
    const bool rightDirect = rightConstant || rightKind == VectorType::FLAT;
    const auto* leftData = reinterpret_cast<const L*>(left.getData());
    const auto* rightData = reinterpret_cast<const R*>(right.getData());
    if (leftDirect && rightDirect) {
        // The NULL flag of a CONSTANT holds for every row, so it is read once.
        if (leftConstant && !left.validity().rowIsValid(0)) {
            return call.decideAll(false);
        }
        if (rightConstant && !right.validity().rowIsValid(0)) {
            return call.decideAll(false);
        }
        if (leftConstant && rightConstant) {
            return call.decideAll(pred(leftData[0], rightData[0]));
        }
        const FlatSide<L> leftFlat{leftData, &left.validity()};
        const FlatSide<R> rightFlat{rightData, &right.validity()};
        if (leftConstant) {
            return selectChecked(right.validity().hasWords(), ConstantSide<L>{leftData[0]}, rightFlat, call, pred);
        }
        if (rightConstant) {
            return selectChecked(left.validity().hasWords(), leftFlat, ConstantSide<R>{rightData[0]}, call, pred);
        }
        return selectChecked(left.validity().hasWords() || right.validity().hasWords(), leftFlat, rightFlat, call,
                             pred);
    }
    const uint64 span = call.span();
    VectorData leftView;
    VectorData rightView;
    left.orrify(span, leftView);
    right.orrify(span, rightView);
    // Views are the uncommon path: one loop copy serves every mask and output request.
    const ViewSide<L> leftSide{reinterpret_cast<const L*>(leftView.data), leftView.sel, leftView.validity};
    const ViewSide<R> rightSide{reinterpret_cast<const R*>(rightView.data), rightView.sel, rightView.validity};
    return selectRows<true, GivenOutputs>(leftSide, rightSide, call, pred);
}

} // namespace orvane
