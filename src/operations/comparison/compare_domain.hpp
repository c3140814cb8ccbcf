#pragma once

#include <limits>
#include <type_traits>

#include "core/numeric_types.hpp"

namespace orvane {

// The type in which two numeric storage values are compared so that the outcome is that of
// their mathematical values: every value of both types converts into it exactly.
//   - one type on both sides: itself;
//   - integers: int64, except UBIGINT beside an unsigned type (uint64) or beside a signed one
//     (__int128, so 2^64 - 1 stays above every signed value instead of reading as -1);
//   - a floating side: double, which holds every FLOAT and every integer of up to 32 bits;
//     beside a 64-bit integer, long double, whose 64-bit significand holds both exactly
//     (BIGINT 2^53 + 1 stays apart from DOUBLE 2^53).
// NaN converts to NaN, so the IEEE rules of the comparisons still decide such rows.
template <class L, class R>
struct CompareDomain {
private:
    static constexpr bool FLOATING = std::is_floating_point_v<L> || std::is_floating_point_v<R>;
    static constexpr bool HAS_WIDE_INTEGER =
        (std::is_integral_v<L> && sizeof(L) == 8) || (std::is_integral_v<R> && sizeof(R) == 8);
    static constexpr bool HAS_UBIGINT = std::is_same_v<L, uint64> || std::is_same_v<R, uint64>;
    static constexpr bool HAS_SIGNED = std::is_signed_v<L> || std::is_signed_v<R>;

    static auto pick() {
        if constexpr (std::is_same_v<L, R>) {
            return L{};
        } else if constexpr (FLOATING) {
            if constexpr (HAS_WIDE_INTEGER) {
                return static_cast<long double>(0);
            } else {
                return double{};
            }
        } else if constexpr (HAS_UBIGINT) {
            if constexpr (HAS_SIGNED) {
                return static_cast<__int128>(0);
            } else {
                return uint64{};
            }
        } else {
            return int64{};
        }
    }

public:
    using type = decltype(pick());
};

static_assert(std::numeric_limits<long double>::digits >= 64,
              "64-bit integers compare with doubles exactly only through a 64-bit significand");

} // namespace orvane
