#pragma once

#include <algorithm>
#include <vector>

#include "core/vector_operations.hpp"
#include "operations/comparison/comparison_dispatch_templates.hpp"

namespace orvane {

// A DECIMAL against a FLOAT or DOUBLE, ordered exactly.
template <class OP, bool DECIMAL_LEFT>
uint64 selectDecimalFloating(Vector& left, Vector& right, const SelectCall& call) {
    Vector& decimal = DECIMAL_LEFT ? left : right;
    Vector& floating = DECIMAL_LEFT ? right : left;
    const DecimalFloatingPredicate<OP, DECIMAL_LEFT> pred{decimal.getType().decimalScale()};
    uint64 trueCount = 0;
    requireKnownStorage(visitDecimalStorage(decimal.getType().getPhysicalType(), [&](auto decimalStorage) {
        using D = decltype(decimalStorage);
        if (floating.getType().getPhysicalType() == PhysicalType::FLOAT) {
            trueCount = DECIMAL_LEFT ? selectVectors<D, float>(left, right, call, pred)
                                     : selectVectors<float, D>(left, right, call, pred);
        } else {
            trueCount = DECIMAL_LEFT ? selectVectors<D, double>(left, right, call, pred)
                                     : selectVectors<double, D>(left, right, call, pred);
        }
    }));
    return trueCount;
}

// A DECIMAL left against a text: the selected texts are cast into the DECIMAL's own type and
// compared with its stored values; a text that is not such a number fails the selection.
template <class OP>
uint64 selectDecimalText(Vector& decimal, Vector& text, const SelectCall& call) {
    const LogicalType& type = decimal.getType();
    const bool narrowed = !call.rows.isIdentity();
    // Only the selected texts are cast, so both sides are narrowed to them first; the row
    // numbers are kept aside, as the outputs may share the input selection's entries.
    std::vector<sel_t> rows;
    Vector decimalRows(decimal);
    Vector textRows(text);
    if (narrowed) {
        rows.assign(call.rows.data(), call.rows.data() + call.count);
        const SelectionVector savedRows(rows.data());
        decimalRows.slice(savedRows, call.count);
        textRows.slice(savedRows, call.count);
    }
    Vector converted(type, std::max<uint64>(call.count, 1));
    if (!VectorOperations::tryCast(textRows, converted, call.count)) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
    }
    const SelectCall positions{FlatVector::INCREMENTAL_SELECTION_VECTOR, call.count, call.trueSel, call.falseSel,
                               call.falseCount};
    uint64 trueCount = 0;
    requireKnownStorage(visitDecimalStorage(type.getPhysicalType(), [&](auto storage) {
        using D = decltype(storage);
        trueCount = selectVectors<D, D>(decimalRows, converted, positions, NumericPredicate<OP>{});
    }));
    if (narrowed) {
        auto restoreRows = [&](SelectionVector* out, uint64 entries) {
            for (uint64 i = 0; out != nullptr && i < entries; i++) {
                out->setIndex(i, rows[out->getIndex(i)]);
            }
        };
        restoreRows(call.trueSel, trueCount);
        restoreRows(call.falseSel, call.falseCount);
    }
    return trueCount;
}

} // namespace orvane
