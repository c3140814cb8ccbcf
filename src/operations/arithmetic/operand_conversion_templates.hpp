#pragma once

#include <type_traits>

#include "core/error_handler.hpp"
#include "core/vector_storage_switch.hpp"
#include "operations/arithmetic/arithmetic_storage_check.hpp"
#include "operations/arithmetic/decimal_rules.hpp"
#include "operations/arithmetic/floating_rules.hpp"
#include "operations/arithmetic/integer_rules.hpp"
#include "operations/arithmetic/operand_reader.hpp"

namespace orvane {

// Conversion rules of one operand value into a kernel's computing type D. Each is a struct with
// `template <class S> static D apply(S value, const OperandScaling&)`.

template <class R, class D>
struct IntegerRule {
    template <class S>
    static D apply(S value, const OperandScaling&) {
        return static_cast<D>(toIntegerResult<R>(value));
    }
};

// A DECIMAL operand of an integer result: its value, truncated toward zero.
template <class R, class D>
struct ScaledIntegerRule {
    template <class S>
    static D apply(S stored, const OperandScaling& scaling) {
        return static_cast<D>(static_cast<R>(scaleDown(static_cast<int64>(stored), scaling.rescale.divisor)));
    }
};

template <class R>
struct DivisorRule {
    template <class S>
    static IntegerComputeType<R> apply(S value, const OperandScaling&) {
        return toIntegerDivisor<R>(value);
    }
};

template <class F>
struct FloatingRule {
    template <class S>
    static F apply(S value, const OperandScaling&) {
        return toFloating<F>(value);
    }
};

template <class F>
struct ScaledFloatingRule {
    template <class S>
    static F apply(S stored, const OperandScaling& scaling) {
        return decimalToFloating<F>(stored, scaling.floatingDivisor);
    }
};

template <class W>
struct DecimalRule {
    template <class S>
    static W apply(S value, const OperandScaling&) {
        return static_cast<W>(toDecimalInteger<W>(value));
    }
};

template <class W>
struct DecimalUpRule {
    template <class S>
    static W apply(S value, const OperandScaling& scaling) {
        return static_cast<W>(scaleUp(toDecimalInteger<W>(value), scaling.rescale.multiplier));
    }
};

// The division runs on the whole value before it is cut to W's width.
template <class W>
struct DecimalDownRule {
    template <class S>
    static W apply(S value, const OperandScaling& scaling) {
        return static_cast<W>(scaleDown(toDecimalInteger<W>(value), scaling.rescale.divisor));
    }
};

struct WideRule {
    template <class S>
    static int128 apply(S value, const OperandScaling&) {
        return toWideInteger(value);
    }
};

template <class S, class D, class RULE, class ROWS>
void convertContiguousRows(const S* __restrict in, D* __restrict out, ROWS rows, const OperandScaling& scaling) {
    for (uint64 i = 0; i < rows; i++) {
        out[i] = RULE::apply(in[i], scaling);
    }
}

// The conversion buffer never overlaps the operand, and a full block has a trip count known when
// compiling, so contiguous rows are converted several at a time.
template <class S, class D, class RULE>
void convertRows(const_data_ptr_t data, const SelectionVector& sel, uint64 offset, uint64 count, D* out,
                 const OperandScaling& scaling) {
    const S* in = reinterpret_cast<const S*>(data);
    if (!sel.isIdentity()) {
        for (uint64 i = 0; i < count; i++) {
            out[i] = RULE::apply(in[sel.getIndex(offset + i)], scaling);
        }
    } else if (count == STANDARD_VECTOR_SIZE) {
        convertContiguousRows<S, D, RULE>(in + offset, out, std::integral_constant<uint64, STANDARD_VECTOR_SIZE>{},
                                          scaling);
    } else {
        convertContiguousRows<S, D, RULE>(in + offset, out, count, scaling);
    }
}

// The reader applying RULE to an operand of any numeric storage type. IDENTITY_TYPE is the
// storage type whose values RULE leaves unchanged (void: none).
template <class D, class RULE, class IDENTITY_TYPE = void>
OperandReader<D> numericReader(PhysicalType storage, const OperandScaling& scaling = {}) {
    OperandReader<D> reader;
    reader.scaling = scaling;
    requireArithmeticStorage(visitNumericStorage(storage, [&](auto tag) {
        using S = decltype(tag);
        reader.convert = &convertRows<S, D, RULE>;
        reader.inPlace = std::is_same_v<S, IDENTITY_TYPE>;
    }));
    return reader;
}

// The reader applying RULE to a DECIMAL's stored integer (int16, int32 or int64).
template <class D, class RULE>
OperandReader<D> decimalStorageReader(PhysicalType storage, const OperandScaling& scaling) {
    OperandReader<D> reader;
    reader.scaling = scaling;
    requireArithmeticStorage(visitDecimalStorage(storage, [&](auto tag) {
        reader.convert = &convertRows<decltype(tag), D, RULE>;
    }));
    return reader;
}

} // namespace orvane
