#pragma once

#include "operations/arithmetic/arithmetic_operation.hpp"

namespace orvane {

struct ModuloFamily;

namespace VectorOperations {

// Element-wise remainders; integer and DECIMAL remainders by zero give NULL rows. Conventions: operations/arithmetic/arithmetic_operation.hpp.
inline constexpr auto& modulo = ArithmeticOperation<ModuloFamily>::apply;
inline constexpr auto& moduloSameType = ArithmeticOperation<ModuloFamily>::sameType;
inline constexpr auto& moduloCrossType = ArithmeticOperation<ModuloFamily>::crossType;

} // namespace VectorOperations

} // namespace orvane
