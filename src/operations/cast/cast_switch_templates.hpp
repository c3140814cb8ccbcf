#pragma once

#include <type_traits>

#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "core/vector_storage_switch.hpp"
#include "operations/cast/cast_loop_templates.hpp"
#include "operations/cast/cast_messages.hpp"
#include "operations/cast/cast_operator_templates.hpp"
#include "operations/cast/cast_parameters.hpp"

namespace orvane {

// The target switches that pick an operator per source type; each source family's source
// file instantiates them for its own storage types.

template <class S, class T, class OP>
bool runCast(Vector& source, Vector& result, uint64 count, CastParameters& parameters, const OP& op) {
    castLoop<S, T>(source, result, count, parameters, op);
    return parameters.allConverted;
}

// The scale of a DECIMAL type, refused when no power of ten exists for it.
inline int32 checkedDecimalScale(const LogicalType& type) {
    const int32 scale = type.decimalScale();
    if (scale < 0 || scale > MAX_DECIMAL_SCALE) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_TARGET);
    }
    return scale;
}

// Calls body with a value of the storage type of a DECIMAL type and returns what it returns.
template <class BODY>
bool castIntoDecimalStorage(const LogicalType& type, BODY&& body) {
    bool converted = false;
    if (!visitDecimalStorage(type.getPhysicalType(), [&](auto storage) { converted = body(storage); })) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_TARGET);
    }
    return converted;
}

// Integer, floating or DECIMAL storage values (of the source type's scale) into the DECIMAL
// result: rescaled exactly and checked against the target's width.
template <class S>
bool castToDecimal(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    const LogicalType& target = result.getType();
    const int32 targetScale = checkedDecimalScale(target);
    const int32 sourceScale =
        source.getType().id() == LogicalTypeId::DECIMAL ? checkedDecimalScale(source.getType()) : 0;
    return castIntoDecimalStorage(target, [&](auto storage) {
        using T = decltype(storage);
        const int64 limit = decimalLimit<T>(target.decimalWidth());
        if constexpr (std::is_floating_point_v<S>) {
            return runCast<S, T>(source, result, count, parameters, FloatingToDecimal<S, T>{targetScale, limit});
        } else {
            return runCast<S, T>(source, result, count, parameters,
                                 IntegerToDecimal<S, T>{sourceScale, targetScale - sourceScale, limit});
        }
    });
}

// An integer or floating source into any numeric type (DATE and TIMESTAMP receive the value
// as a day or microsecond count), DECIMAL or text.
template <class S>
bool numericSourceSwitch(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    const LogicalTypeId target = result.getType().id();
    if (isNumericTypeId(target) || target == LogicalTypeId::DATE || target == LogicalTypeId::TIMESTAMP) {
        bool converted = false;
        visitNumericStorage(result.getType().getPhysicalType(), [&](auto storage) {
            using T = decltype(storage);
            converted = runCast<S, T>(source, result, count, parameters, NumericCast<S, T>{});
        });
        return converted;
    }
    switch (target) {
    case LogicalTypeId::DECIMAL: return castToDecimal<S>(source, result, count, parameters);
    case LogicalTypeId::STRING:
        if constexpr (std::is_floating_point_v<S>) {
            return runCast<S, OrvaString>(source, result, count, parameters, FloatingToText<S>{result});
        } else {
            return runCast<S, OrvaString>(source, result, count, parameters, IntegerToText<S>{result});
        }
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_TARGET);
    }
}

// A DECIMAL source stored as S into FLOAT, DOUBLE, text or another DECIMAL.
template <class S>
bool decimalSourceSwitch(Vector& source, Vector& result, uint64 count, CastParameters& parameters) {
    const int32 scale = checkedDecimalScale(source.getType());
    switch (result.getType().id()) {
    case LogicalTypeId::FLOAT:
        return runCast<S, float>(source, result, count, parameters, DecimalToFloating<S, float>{scale});
    case LogicalTypeId::DOUBLE:
        return runCast<S, double>(source, result, count, parameters, DecimalToFloating<S, double>{scale});
    case LogicalTypeId::STRING:
        return runCast<S, OrvaString>(source, result, count, parameters, DecimalToText<S>{result, scale});
    case LogicalTypeId::DECIMAL: return castToDecimal<S>(source, result, count, parameters);
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_CAST_TARGET);
    }
}

} // namespace orvane
