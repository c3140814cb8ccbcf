#pragma once

#include <limits>
#include <type_traits>

#include "core/numeric_types.hpp"

namespace orvane {

// Smallest and largest value of a numeric storage type. For floating types the minimum is the
// most negative finite value, not the smallest positive one.
template <class T>
struct NumericLimits {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "numeric storage types only");

    static constexpr T minimum() { return std::numeric_limits<T>::lowest(); }
    static constexpr T maximum() { return std::numeric_limits<T>::max(); }
};

} // namespace orvane
