#pragma once

namespace orvane {

// Texts with which the arithmetic operations and negation refuse their input, shared by the
// switches and the tests.
struct ArithmeticMessages {
    // A type (operand or result) that no kernel serves.
    static constexpr const char* UNIMPLEMENTED_TYPE = "Unimplemented type for execute operation!";
    // A DECIMAL whose scale lies outside 0 to 18: its factor 10^scale does not fit 64 bits.
    static constexpr const char* DECIMAL_SCALE = "DECIMAL arithmetic supports scales from 0 to 18 only!";
    // A DECIMAL quotient whose dividend would have to be scaled by more than 10^18.
    static constexpr const char* DECIMAL_QUOTIENT_SCALE =
        "DECIMAL division needs a dividend scale factor above 10^18, which is not supported!";
};

} // namespace orvane
