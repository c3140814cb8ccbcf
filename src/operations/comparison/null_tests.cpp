#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/comparison/select_call.hpp"

namespace orvane {

namespace {

// Splits the rows by their NULL flag alone: no value is read and no vector is rewritten.
// WANT_NULL picks the side the NULL rows go to.
template <bool WANT_NULL>
uint64 selectByValidity(Vector& vector, const SelectCall& call) {
    switch (vector.getVectorType()) {
    case VectorType::CONSTANT: return call.decideAll(vector.validity().rowIsValid(0) != WANT_NULL);
    case VectorType::SEQUENCE:
    case VectorType::CIRCULAR_SEQUENCE: return call.decideAll(!WANT_NULL);
    default: break;
    }
    const bool flat = vector.getVectorType() == VectorType::FLAT;
    const ValidityMask& flatValidity = vector.validity();
    sel_t* trueOut = call.trueSel == nullptr ? nullptr : call.trueSel->data();
    sel_t* falseOut = call.falseSel == nullptr ? nullptr : call.falseSel->data();
    uint64 trueCount = 0;
    uint64 falseCount = 0;
    for (uint64 i = 0; i < call.count; i++) {
        const uint64 row = call.rows.getIndex(i);
        // A DICTIONARY row is found through its selection by rowIsValid.
        const bool valid = flat ? flatValidity.rowIsValid(row) : vector.rowIsValid(row);
        if (valid != WANT_NULL) {
            if (trueOut != nullptr) {
                trueOut[trueCount] = static_cast<sel_t>(row);
            }
            trueCount++;
        } else {
            if (falseOut != nullptr) {
                falseOut[falseCount] = static_cast<sel_t>(row);
            }
            falseCount++;
        }
    }
    call.falseCount = falseCount;
    return trueCount;
}

} // namespace

uint64 VectorOperations::isNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel) {
    uint64 falseCount = 0;
    return selectByValidity<true>(vector, SelectCall::of(sel, count, trueSel, nullptr, falseCount));
}

uint64 VectorOperations::isNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel,
                                SelectionVector* falseSel, uint64& falseCount) {
    return selectByValidity<true>(vector, SelectCall::of(sel, count, trueSel, falseSel, falseCount));
}

uint64 VectorOperations::isNotNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel) {
    uint64 falseCount = 0;
    return selectByValidity<false>(vector, SelectCall::of(sel, count, trueSel, nullptr, falseCount));
}

uint64 VectorOperations::isNotNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel,
                                   SelectionVector* falseSel, uint64& falseCount) {
    return selectByValidity<false>(vector, SelectCall::of(sel, count, trueSel, falseSel, falseCount));
}

} // namespace orvane
