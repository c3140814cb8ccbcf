#pragma once

namespace orvane {

// Messages of condition expressions and the expression operator, shared by code and tests.
inline constexpr const char* OPERATOR_NOT_IMPLEMENTED_ERROR = "Operator not implemented";
inline constexpr const char* BINOP_NOT_IMPLEMENTED_ERROR = "Binop not implemented";

} // namespace orvane
