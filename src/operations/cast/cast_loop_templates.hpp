#pragma once

#include <limits>
#include <type_traits>

#include "core/orva_string.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "operations/cast/cast_parameters.hpp"

namespace orvane {

// What a result row holds when its source row is NULL or did not convert: the filler that
// Vector::writeNullFill writes (the minimum of a signed type, 0 of an unsigned one, the
// quiet NaN, the one-byte text 0x80). Only the validity mask says that a row is NULL.
template <class T>
T castNullFill() {
    if constexpr (std::is_same_v<T, OrvaString>) {
        OrvaString filler;
        filler.length = 1;
        filler.inlined[0] = static_cast<char>(0x80);
        return filler;
    } else if constexpr (std::is_floating_point_v<T>) {
        return std::numeric_limits<T>::quiet_NaN();
    } else {
        return std::numeric_limits<T>::min();
    }
}

// Converts the first count rows of source (values of S) into result (values of T) with op:
// `bool op(const S& value, T& out)` writes out and returns true, or returns false and leaves
// out alone; `std::string op.describe(const S& value)` names a value that failed. A CONSTANT
// source gives a CONSTANT result converted once, whatever the count; any other kind is read
// through its unified view and gives a FLAT result. A NULL row and a row that does not
// convert both become NULL rows holding the filler; a failure is recorded in parameters.
template <class S, class T, class OP>
void castLoop(Vector& source, Vector& result, uint64 count, CastParameters& parameters, const OP& op) {
    T* out = reinterpret_cast<T*>(result.getData());
    ValidityMask& resultValidity = result.validity();
    auto setNull = [&](uint64 row) {
        out[row] = castNullFill<T>();
        resultValidity.setInvalid(row);
    };
    auto convert = [&](const S& value, uint64 row) {
        if (!op(value, out[row])) {
            setNull(row);
            parameters.recordFailure([&] { return op.describe(value); });
        }
    };
    if (source.getVectorType() == VectorType::CONSTANT) {
        result.setVectorType(VectorType::CONSTANT);
        if (source.rowIsValid(0)) {
            convert(*reinterpret_cast<const S*>(source.getData()), 0);
        } else {
            setNull(0);
        }
        return;
    }
    VectorData view;
    source.orrify(count, view);
    result.setVectorType(VectorType::FLAT);
    const S* in = reinterpret_cast<const S*>(view.data);
    const SelectionVector& sel = *view.sel;
    const ValidityMask& validity = *view.validity;
    if (!validity.hasWords()) {
        if (sel.isIdentity()) {
            for (uint64 row = 0; row < count; row++) {
                convert(in[row], row);
            }
        } else {
            for (uint64 row = 0; row < count; row++) {
                convert(in[sel.getIndex(row)], row);
            }
        }
        return;
    }
    for (uint64 row = 0; row < count; row++) {
        const uint64 position = sel.getIndex(row);
        if (validity.rowIsValid(position)) {
            convert(in[position], row);
        } else {
            setNull(row);
        }
    }
}

} // namespace orvane
