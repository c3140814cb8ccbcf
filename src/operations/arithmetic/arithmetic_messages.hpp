#pragma once

namespace orvane {

// Texts with which the arithmetic operations and negation refuse their input, shared by the
// switches and the tests.
struct ArithmeticMessages {
    // A type (operand or result) that no kernel serves.
    static constexpr const char* UNIMPLEMENTED_TYPE = "Unimplemented type for execute operation!";
    // A DECIMAL whose scale lies outside 0 to 18: its factor 10^scale does not fit 64 bits.
    static constexpr const char* DECIMAL_SCALE = "DECIMAL arithmetic supports scales from 0 to 18 only!";
    // A DECIMAL quotient whose dividend, scaled by up to 10^36, leaves the 128-bit range.
    static constexpr const char* DECIMAL_QUOTIENT_OVERFLOW =
        "DECIMAL division overflow: the dividend scaled to the quotient's scale exceeds 128 bits";
};

} // namespace orvane
