#pragma once

#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "core/types.hpp"
#include "core/vector_kinds.hpp"
#include "operations/arithmetic/decimal_rules.hpp"
#include "operations/arithmetic/integer_rules.hpp"

namespace orvane {

// What the kernels need to know of an operand's type: how its values are stored and, for a
// DECIMAL, its scale (0 for every other type).
struct OperandInfo {
    PhysicalType storage;
    int32 scale = 0;
};

// The per-call factors of a DECIMAL operand's rescaling.
struct OperandScaling {
    Rescale rescale;
    // 10^scale, the divisor that turns a DECIMAL's stored integer into its value.
    double floatingDivisor = 1;
};

// Brings one operand's rows into the type D a kernel computes in. The conversion is chosen once
// per call by the operand's storage type and the result's domain, so the kernels are
// instantiated per computing type only, not per pair of operand types.
template <class D>
struct OperandReader {
    // Converts the values at positions sel(offset) .. sel(offset + count - 1) of data into out.
    using Convert = void (*)(const_data_ptr_t data, const SelectionVector& sel, uint64 offset, uint64 count, D* out,
                             const OperandScaling& scaling);

    Convert convert = nullptr;
    // The stored values already are the D values the conversion gives: read them where they lie.
    bool inPlace = false;
    OperandScaling scaling;

    D readOne(const_data_ptr_t data) const {
        D value;
        convert(data, FlatVector::INCREMENTAL_SELECTION_VECTOR, 0, 1, &value, scaling);
        return value;
    }
};

// Readers into an integer result R, computed in D (R itself, or IntegerComputeType<R> for the
// dividend of a division or remainder). A DECIMAL operand enters by its value: its stored integer
// divided by 10^scale, truncated toward zero.
template <class R, class D>
OperandReader<D> integerOperandReader(const OperandInfo& operand);
// The divisor of a division or remainder into R: as integerOperandReader, except that a
// floating divisor keeps its full truncated value (toIntegerDivisor).
template <class R>
OperandReader<IntegerComputeType<R>> divisorOperandReader(const OperandInfo& operand);
// Readers into a FLOAT or DOUBLE result.
template <class F>
OperandReader<F> floatingOperandReader(const OperandInfo& operand);
// Readers into a DECIMAL result stored as W at resultScale: each operand is rescaled on its own
// from its scale to the result's and cut to W's width.
template <class W>
OperandReader<W> decimalOperandReader(const OperandInfo& operand, int32 resultScale);
// The operand's exact stored integer in 128 bits, for DECIMAL products and quotients, which
// apply the scales to the combined value.
OperandReader<int128> wideOperandReader(const OperandInfo& operand);

} // namespace orvane
