#pragma once

#include "operations/arithmetic/arithmetic_operation.hpp"

namespace orvane {

struct BitwiseAndFamily;

namespace VectorOperations {

// Element-wise bitwise AND. Conventions: operations/arithmetic/arithmetic_operation.hpp.
inline constexpr auto& lAnd = ArithmeticOperation<BitwiseAndFamily>::apply;
inline constexpr auto& lAndSameType = ArithmeticOperation<BitwiseAndFamily>::sameType;
inline constexpr auto& lAndCrossType = ArithmeticOperation<BitwiseAndFamily>::crossType;

} // namespace VectorOperations

} // namespace orvane
