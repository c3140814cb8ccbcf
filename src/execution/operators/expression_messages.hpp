#pragma once

#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

// Messages of condition expressions and the expression operator, shared by code and tests.
inline constexpr const char* OPERATOR_NOT_IMPLEMENTED_ERROR = "Operator not implemented";
inline constexpr const char* BINOP_NOT_IMPLEMENTED_ERROR = "Binop not implemented";
inline constexpr const char* MALFORMED_OPERANDS_ERROR = "Arithmetic operands do not match their operators";
inline std::string missingOperandError(uint64 column, uint64 available) {
    return "Arithmetic operand column " + std::to_string(column) + " is missing: the input has " +
           std::to_string(available) + " columns";
}

} // namespace orvane
