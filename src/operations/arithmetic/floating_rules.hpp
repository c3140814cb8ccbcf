#pragma once

#include <type_traits>

#include "core/numeric_types.hpp"

namespace orvane {

// How values reach a FLOAT or DOUBLE result F: each operand is converted to F on its own (an
// integer by its value, rounded to nearest, ties to even; FLOAT to DOUBLE exactly; DOUBLE to
// FLOAT rounded), and the operation is one IEEE 754 operation in F. A DECIMAL operand enters by
// its value: the stored integer as a DOUBLE divided by 10^scale, then rounded to F.

template <class F, class S>
F toFloating(S value) {
    static_assert(std::is_floating_point_v<F>);
    return static_cast<F>(value);
}

template <class F, class S>
F decimalToFloating(S stored, double scaleDivisor) {
    static_assert(std::is_floating_point_v<F> && std::is_integral_v<S>);
    return static_cast<F>(static_cast<double>(stored) / scaleDivisor);
}

} // namespace orvane
