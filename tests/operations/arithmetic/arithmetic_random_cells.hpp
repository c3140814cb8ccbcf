#pragma once

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "arithmetic_test_support.hpp"

namespace orvane::arithmetic_test {

// Random stored values biased toward the edges where arithmetic goes wrong: the limits of the
// storage type, 0 and -1, and for floating values NaN, the infinities, -0.0, fractions and
// values beyond every integer range.
class RandomCells {
public:
    explicit RandomCells(uint64 seed) : rng_(seed) {}

    uint64 below(uint64 bound) { return rng_() % bound; }

    Cell value(PhysicalType storage) {
        Cell cell;
        if (isFloatingStorage(storage)) {
            cell.floating = floating();
            if (storage == PhysicalType::FLOAT) {
                cell.floating = static_cast<float>(cell.floating);
            }
            return cell;
        }
        const int bits = storageBits(storage);
        const bool isSigned = isSignedStorage(storage);
        const int128 minimum = isSigned ? -(int128(1) << (bits - 1)) : 0;
        const int128 maximum = isSigned ? (int128(1) << (bits - 1)) - 1 : (int128(1) << bits) - 1;
        switch (below(10)) {
        case 0: cell.integer = minimum; break;
        case 1: cell.integer = maximum; break;
        case 2: cell.integer = 0; break;
        case 3: cell.integer = 1; break;
        case 4: cell.integer = isSigned ? -1 : 2; break;
        case 5: cell.integer = minimum + 1; break;
        case 6: cell.integer = maximum - 1; break;
        case 7:
        case 8: cell.integer = reduceTo(static_cast<int128>(below(601)) - 300, bits, isSigned); break;
        default: cell.integer = reduceTo(static_cast<int128>(rng_()), bits, isSigned); break;
        }
        return cell;
    }

    // One cell in 7 is NULL.
    Cell valueOrNull(PhysicalType storage) {
        Cell cell = value(storage);
        cell.null = below(7) == 0;
        return cell;
    }

private:
    double floating() {
        static const double specials[] = {0.0,
                                          -0.0,
                                          1.0,
                                          -1.0,
                                          0.5,
                                          -0.5,
                                          2.75,
                                          -2.75,
                                          300.7,
                                          -129.5,
                                          65537.0,
                                          3e9,
                                          -3e9,
                                          4294967296.0,
                                          1e10,
                                          9223372036854775808.0,
                                          1e19,
                                          -1e19,
                                          1e30,
                                          1e300,
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::quiet_NaN()};
        constexpr uint64 SPECIALS = sizeof(specials) / sizeof(specials[0]);
        switch (below(4)) {
        case 0: return specials[below(SPECIALS)];
        case 1: return static_cast<double>(static_cast<int64>(below(2001)) - 1000);
        case 2: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng_);
        default: return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng_), static_cast<int>(below(140)) - 70);
        }
    }

    std::mt19937_64 rng_;
};

} // namespace orvane::arithmetic_test
