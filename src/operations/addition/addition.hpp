#pragma once

#include "operations/arithmetic/arithmetic_operation.hpp"

namespace orvane {

struct AdditionFamily;

namespace VectorOperations {

// Element-wise sums. Conventions: operations/arithmetic/arithmetic_operation.hpp.
inline constexpr auto& sum = ArithmeticOperation<AdditionFamily>::apply;
inline constexpr auto& sumSameType = ArithmeticOperation<AdditionFamily>::sameType;
inline constexpr auto& sumCrossType = ArithmeticOperation<AdditionFamily>::crossType;

} // namespace VectorOperations

} // namespace orvane
