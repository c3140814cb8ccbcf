#pragma once

#include "operations/arithmetic/arithmetic_operation.hpp"

namespace orvane {

struct MultiplicationFamily;

namespace VectorOperations {

// Element-wise products. Conventions: operations/arithmetic/arithmetic_operation.hpp.
inline constexpr auto& dot = ArithmeticOperation<MultiplicationFamily>::apply;
inline constexpr auto& dotSameType = ArithmeticOperation<MultiplicationFamily>::sameType;
inline constexpr auto& dotCrossType = ArithmeticOperation<MultiplicationFamily>::crossType;

} // namespace VectorOperations

} // namespace orvane
