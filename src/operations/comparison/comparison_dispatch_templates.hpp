#pragma once

#include "core/error_handler.hpp"
#include "core/orva_string.hpp"
#include "core/vector.hpp"
#include "core/vector_storage_switch.hpp"
#include "operations/comparison/comparison_messages.hpp"
#include "operations/comparison/comparison_operation.hpp"
#include "operations/comparison/comparison_operators.hpp"
#include "operations/comparison/select_call.hpp"
#include "operations/comparison/select_loop_templates.hpp"
#include "operations/comparison/select_predicates.hpp"

namespace orvane {

// The type switches of one comparison OP, shared by the six. The per-left-type switches and
// the three DECIMAL paths hold most of the loops and are instantiated in each comparison's
// own sources; the entry and the same-type, cross-type and DECIMAL switches live here.

// Compares a left operand of numeric storage L with a right operand of a different type.
template <class OP, class L>
uint64 selectLeftType(Vector& left, Vector& right, const SelectCall& call);

// Types whose values are the numbers their storage holds: BOOLEAN, the integers, HASH,
// ADDRESS, FLOAT and DOUBLE (not DATE, TIMESTAMP or DECIMAL, which share storage with them).
inline bool isPlainNumber(LogicalTypeId id) {
    return isStoredNumberTypeId(id) || id == LogicalTypeId::BOOLEAN;
}

// Refuses operands whose storage type a visit did not know.
inline void requireKnownStorage(bool known) {
    if (!known) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
    }
}

// The three DECIMAL paths, compiled apart: integers and DECIMALs at aligned scales, a DECIMAL
// against a floating operand, a DECIMAL left against a text.
template <class OP>
uint64 selectScaled(Vector& left, Vector& right, const SelectCall& call);
template <class OP, bool DECIMAL_LEFT>
uint64 selectDecimalFloating(Vector& left, Vector& right, const SelectCall& call);
template <class OP>
uint64 selectDecimalText(Vector& decimal, Vector& text, const SelectCall& call);

// At least one operand is DECIMAL, and the scales differ or only one side is DECIMAL.
template <class OP>
uint64 selectDecimal(Vector& left, Vector& right, const SelectCall& call) {
    const bool decimalLeft = left.getType().id() == LogicalTypeId::DECIMAL;
    const LogicalTypeId otherId = decimalLeft ? right.getType().id() : left.getType().id();
    const PhysicalType otherStorage =
        decimalLeft ? right.getType().getPhysicalType() : left.getType().getPhysicalType();
    const bool otherFloating = otherStorage == PhysicalType::FLOAT || otherStorage == PhysicalType::DOUBLE;
    if (otherId == LogicalTypeId::DECIMAL || (isPlainNumber(otherId) && !otherFloating)) {
        return selectScaled<OP>(left, right, call);
    }
    if (isPlainNumber(otherId)) {
        return decimalLeft ? selectDecimalFloating<OP, true>(left, right, call)
                           : selectDecimalFloating<OP, false>(left, right, call);
    }
    if (decimalLeft && otherId == LogicalTypeId::STRING) {
        return selectDecimalText<OP>(left, right, call);
    }
    ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
}

// A DECIMAL meets another type, or a DECIMAL of another scale: the stored integers alone
// would not compare the values.
inline bool needsScaleAlignment(const LogicalType& left, const LogicalType& right) {
    const bool decimal = left.id() == LogicalTypeId::DECIMAL || right.id() == LogicalTypeId::DECIMAL;
    return decimal && left.decimalScale() != right.decimalScale();
}

// Operands of one storage type compare their stored values: DATE with INTEGER, TIMESTAMP with
// BIGINT, BOOLEAN with UTINYINT, HASH and ADDRESS with UBIGINT, DECIMALs of one scale.
template <class OP>
uint64 selectSameType(Vector& left, Vector& right, const SelectCall& call) {
    if (needsScaleAlignment(left.getType(), right.getType())) {
        return selectDecimal<OP>(left, right, call);
    }
    const PhysicalType type = left.getType().getPhysicalType();
    if (right.getType().getPhysicalType() != type) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
    }
    if (type == PhysicalType::STRING) {
        return selectVectors<OrvaString, OrvaString>(left, right, call, StringPredicate<OP>{});
    }
    uint64 trueCount = 0;
    requireKnownStorage(visitNumericStorage(type, [&](auto storage) {
        using T = decltype(storage);
        trueCount = selectVectors<T, T>(left, right, call, NumericPredicate<OP>{});
    }));
    return trueCount;
}

// The text always comes first; DATE_LEFT says the comparison was written date OP text.
template <class OP, bool DATE_LEFT>
uint64 selectDateText(Vector& text, Vector& date, const SelectCall& call) {
    return selectVectors<OrvaString, int32>(text, date, call, DateTextPredicate<OP, DATE_LEFT>{});
}

template <class OP>
uint64 selectCrossType(Vector& left, Vector& right, const SelectCall& call) {
    const LogicalTypeId leftId = left.getType().id();
    const LogicalTypeId rightId = right.getType().id();
    if (isPlainNumber(leftId)) {
        uint64 trueCount = 0;
        requireKnownStorage(visitNumericStorage(left.getType().getPhysicalType(), [&](auto storage) {
            trueCount = selectLeftType<OP, decltype(storage)>(left, right, call);
        }));
        return trueCount;
    }
    if (leftId == LogicalTypeId::DECIMAL) {
        return selectDecimal<OP>(left, right, call);
    }
    if (leftId == LogicalTypeId::STRING && rightId == LogicalTypeId::DATE) {
        return selectDateText<OP, false>(left, right, call);
    }
    if (leftId == LogicalTypeId::DATE && rightId == LogicalTypeId::STRING) {
        return selectDateText<OP, true>(right, left, call);
    }
    if (leftId == LogicalTypeId::DATE && rightId == LogicalTypeId::TIMESTAMP) {
        return selectVectors<int32, int64>(left, right, call, DateTimestampPredicate<OP, true>{});
    }
    if (leftId == LogicalTypeId::TIMESTAMP && rightId == LogicalTypeId::DATE) {
        return selectVectors<int32, int64>(right, left, call, DateTimestampPredicate<OP, false>{});
    }
    ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
}

// The entry: one storage type takes the same-type switch, two take the cross-type one.
template <class OP>
uint64 selectComparison(Vector& left, Vector& right, const SelectCall& call) {
    if (left.getType().getPhysicalType() == right.getType().getPhysicalType()) {
        return selectSameType<OP>(left, right, call);
    }
    return selectCrossType<OP>(left, right, call);
}

template <class OP>
uint64 ComparisonOperation<OP>::select(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                       SelectionVector* trueSel) {
    uint64 falseCount = 0;
    return selectComparison<OP>(left, right, SelectCall::of(sel, count, trueSel, nullptr, falseCount));
}

template <class OP>
uint64 ComparisonOperation<OP>::select(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                       SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount) {
    return selectComparison<OP>(left, right, SelectCall::of(sel, count, trueSel, falseSel, falseCount));
}

template <class OP>
uint64 ComparisonOperation<OP>::sameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                         SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount) {
    return selectSameType<OP>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

template <class OP>
uint64 ComparisonOperation<OP>::crossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                          SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount) {
    return selectCrossType<OP>(left, right, SelectCall::of(sel, count, trueSel, falseSel, *falseCount));
}

} // namespace orvane
