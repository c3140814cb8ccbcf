#pragma once

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/numeric_types.hpp"
#include "core/orva_string.hpp"

namespace orvane {

// Equality of one stored key value with one probe value. Every rule is exact: two values are
// equal only when they denote the same number, whatever their storage types. Integer
// operands of a DECIMAL are raw values to be read at that DECIMAL's scale.

using int128 = __int128;
using uint128 = unsigned __int128;

// Same storage type on both sides. Floating values follow IEEE 754: NaN equals nothing, -0.0
// equals 0.0.
struct SameTypeKeyEquality {
    template <class T>
    bool operator()(const T& stored, const T& probe) const {
        return stored == probe;
    }
};

// Strings: lengths first, bytes only when they agree.
struct StringKeyEquality {
    bool operator()(const OrvaString& stored, const OrvaString& probe) const {
        return stored.getSize() == probe.getSize() &&
               std::memcmp(stored.getData(), probe.getData(), stored.getSize()) == 0;
    }
};

// Two integers at the same scale compare by value, whatever their widths and signedness, so
// an unsigned value of 2^63 or more never equals a negative one.
struct IntegerKeyEquality {
    template <class STORED, class PROBE>
    bool operator()(STORED stored, PROBE probe) const {
        return std::cmp_equal(stored, probe);
    }
};

// Two integers at different DECIMAL scales meet at the larger one: each is multiplied by ten
// to the power of its distance from it. 128 bits hold any 64-bit value times 10^18.
struct ScaledIntegerKeyEquality {
    int128 storedFactor;
    int128 probeFactor;

    template <class STORED, class PROBE>
    bool operator()(STORED stored, PROBE probe) const {
        return int128(stored) * storedFactor == int128(probe) * probeFactor;
    }
};

// Two floating values: a FLOAT widens to DOUBLE exactly.
struct FloatingKeyEquality {
    template <class STORED, class PROBE>
    bool operator()(STORED stored, PROBE probe) const {
        return double(stored) == double(probe);
    }
};

// Whether integer / 10^scale is exactly the floating value. For value = m * 2^e with m odd,
// value * 10^scale = m * 5^scale * 2^(e + scale), where m * 5^scale is odd: a whole number
// only when e + scale >= 0. powerOfFive is 5^scale, scale at most 18.
inline bool exactlyEqual(int128 integer, int32 scale, int128 powerOfFive, double value) {
    if (!std::isfinite(value)) {
        return false;
    }
    if (value == 0.0) {
        return integer == 0;
    }
    int exponent;
    const double fraction = std::frexp(value, &exponent);
    // |fraction| is in [0.5, 1): 53 bits make it a whole number exactly.
    int64 mantissa = static_cast<int64>(std::ldexp(fraction, 53));
    exponent -= 53;
    const int zeros = std::countr_zero(static_cast<uint64>(mantissa < 0 ? -mantissa : mantissa));
    mantissa /= int64(1) << zeros;
    exponent += zeros;
    const int binaryExponent = exponent + scale;
    // Stored integers are below 2^64 in magnitude; a whole number of 2^65 or more is too large.
    if (binaryExponent < 0 || binaryExponent > 64) {
        return false;
    }
    const int128 odd = int128(mantissa) * powerOfFive;
    const uint128 magnitude = odd < 0 ? uint128(-odd) : uint128(odd);
    if (magnitude >= (uint128(1) << (65 - binaryExponent))) {
        return false;
    }
    return odd * (int128(1) << binaryExponent) == integer;
}

// An integer (possibly a DECIMAL's raw value) against a floating value, either side stored.
struct ExactMixedKeyEquality {
    int32 integerScale;
    int128 powerOfFive;

    explicit ExactMixedKeyEquality(int32 scale) : integerScale(scale), powerOfFive(1) {
        for (int32 i = 0; i < scale; i++) {
            powerOfFive *= 5;
        }
    }

    template <class STORED, class PROBE>
    bool operator()(STORED stored, PROBE probe) const {
        if constexpr (std::is_floating_point_v<STORED>) {
            return exactlyEqual(int128(probe), integerScale, powerOfFive, double(stored));
        } else {
            return exactlyEqual(int128(stored), integerScale, powerOfFive, double(probe));
        }
    }
};

} // namespace orvane
