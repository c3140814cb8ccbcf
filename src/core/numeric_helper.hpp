#pragma once

#include <type_traits>

#include "core/numeric_types.hpp"

namespace orvane {

// Decimal digit counts and power-of-ten tables for integer printing, casts and decimal scaling.
class NumericHelper {
public:
    // 10^0 .. 10^18, every power that fits a signed 64-bit integer.
    static constexpr int64 POWERS_OF_TEN[] = {1LL,
                                              10LL,
                                              100LL,
                                              1000LL,
                                              10000LL,
                                              100000LL,
                                              1000000LL,
                                              10000000LL,
                                              100000000LL,
                                              1000000000LL,
                                              10000000000LL,
                                              100000000000LL,
                                              1000000000000LL,
                                              10000000000000LL,
                                              100000000000000LL,
                                              1000000000000000LL,
                                              10000000000000000LL,
                                              100000000000000000LL,
                                              1000000000000000000LL};
    static constexpr idx_t POWERS_OF_TEN_COUNT = sizeof(POWERS_OF_TEN) / sizeof(POWERS_OF_TEN[0]);

    // 1e0 .. 1e39.
    static constexpr double DOUBLE_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                                      1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29,
                                                      1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39};

    // The two-digit texts "00" .. "99" back to back: entry n is at characters 2n and 2n+1.
    static constexpr char digits[] = "0001020304050607080910111213141516171819"
                                     "2021222324252627282930313233343536373839"
                                     "4041424344454647484950515253545556575859"
                                     "6061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";

    // Number of decimal digits of an unsigned value (1 for 0), decided by comparisons only.
    template <class T>
    static constexpr int32 unsignedLength(T value);
};

static_assert(sizeof(NumericHelper::digits) == 201, "two hundred digit characters and the terminator");

template <>
constexpr int32 NumericHelper::unsignedLength(uint32 value) {
    if (value >= 100000) {
        if (value >= 10000000) {
            return value >= 1000000000U ? 10 : value >= 100000000U ? 9 : 8;
        }
        return value >= 1000000 ? 7 : 6;
    }
    if (value >= 1000) {
        return value >= 10000 ? 5 : 4;
    }
    return value >= 100 ? 3 : value >= 10 ? 2 : 1;
}

template <>
constexpr int32 NumericHelper::unsignedLength(uint64 value) {
    if (value >= 10000000000ULL) {
        if (value >= 1000000000000000ULL) {
            if (value >= 100000000000000000ULL) {
                return value >= 10000000000000000000ULL ? 20 : value >= 1000000000000000000ULL ? 19 : 18;
            }
            return value >= 10000000000000000ULL ? 17 : 16;
        }
        if (value >= 1000000000000ULL) {
            return value >= 100000000000000ULL ? 15 : value >= 10000000000000ULL ? 14 : 13;
        }
        return value >= 100000000000ULL ? 12 : 11;
    }
    // Ten-digit values can exceed 32 bits; everything below 10^9 fits.
    if (value >= 1000000000ULL) {
        return 10;
    }
    return unsignedLength<uint32>(static_cast<uint32>(value));
}

// The narrow types fit in 32 bits; the result is the same.
template <>
constexpr int32 NumericHelper::unsignedLength(uint16 value) {
    return unsignedLength<uint32>(value);
}

template <>
constexpr int32 NumericHelper::unsignedLength(uint8 value) {
    return unsignedLength<uint32>(value);
}

} // namespace orvane
