#pragma once

#include "operations/arithmetic/arithmetic_operation.hpp"

namespace orvane {

struct DivisionFamily;

namespace VectorOperations {

// Element-wise quotients; integer and DECIMAL division by zero gives NULL rows. Conventions: operations/arithmetic/arithmetic_operation.hpp.
inline constexpr auto& division = ArithmeticOperation<DivisionFamily>::apply;
inline constexpr auto& divisionSameType = ArithmeticOperation<DivisionFamily>::sameType;
inline constexpr auto& divisionCrossType = ArithmeticOperation<DivisionFamily>::crossType;

} // namespace VectorOperations

} // namespace orvane
