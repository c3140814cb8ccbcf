#pragma once

#include "operations/arithmetic/arithmetic_operation.hpp"

namespace orvane {

struct SubtractionFamily;

namespace VectorOperations {

// Element-wise differences. Conventions: operations/arithmetic/arithmetic_operation.hpp.
inline constexpr auto& difference = ArithmeticOperation<SubtractionFamily>::apply;
inline constexpr auto& differenceSameType = ArithmeticOperation<SubtractionFamily>::sameType;
inline constexpr auto& differenceCrossType = ArithmeticOperation<SubtractionFamily>::crossType;

} // namespace VectorOperations

} // namespace orvane
