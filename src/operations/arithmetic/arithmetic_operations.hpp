#pragma once

#include "operations/arithmetic/arithmetic_operation.hpp"

namespace orvane {

struct AdditionFamily;
struct SubtractionFamily;
struct MultiplicationFamily;
struct DivisionFamily;
struct ModuloFamily;
struct BitwiseAndFamily;

namespace VectorOperations {

// The arithmetic families under their system names, each with the same-type and cross-type
// switches behind it (conventions in arithmetic_operation.hpp). Integer and DECIMAL division
// and remainder by zero give NULL rows.
inline constexpr auto& sum = ArithmeticOperation<AdditionFamily>::apply;
inline constexpr auto& sumSameType = ArithmeticOperation<AdditionFamily>::sameType;
inline constexpr auto& sumCrossType = ArithmeticOperation<AdditionFamily>::crossType;
inline constexpr auto& difference = ArithmeticOperation<SubtractionFamily>::apply;
inline constexpr auto& differenceSameType = ArithmeticOperation<SubtractionFamily>::sameType;
inline constexpr auto& differenceCrossType = ArithmeticOperation<SubtractionFamily>::crossType;
inline constexpr auto& dot = ArithmeticOperation<MultiplicationFamily>::apply;
inline constexpr auto& dotSameType = ArithmeticOperation<MultiplicationFamily>::sameType;
inline constexpr auto& dotCrossType = ArithmeticOperation<MultiplicationFamily>::crossType;
inline constexpr auto& division = ArithmeticOperation<DivisionFamily>::apply;
inline constexpr auto& divisionSameType = ArithmeticOperation<DivisionFamily>::sameType;
inline constexpr auto& divisionCrossType = ArithmeticOperation<DivisionFamily>::crossType;
inline constexpr auto& modulo = ArithmeticOperation<ModuloFamily>::apply;
inline constexpr auto& moduloSameType = ArithmeticOperation<ModuloFamily>::sameType;
inline constexpr auto& moduloCrossType = ArithmeticOperation<ModuloFamily>::crossType;
inline constexpr auto& lAnd = ArithmeticOperation<BitwiseAndFamily>::apply;
inline constexpr auto& lAndSameType = ArithmeticOperation<BitwiseAndFamily>::sameType;
inline constexpr auto& lAndCrossType = ArithmeticOperation<BitwiseAndFamily>::crossType;

} // namespace VectorOperations

} // namespace orvane
