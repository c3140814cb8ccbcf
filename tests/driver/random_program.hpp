#pragma once

#include "core/numeric_types.hpp"
#include "reference_datalog.hpp"

namespace orvane::driver_test {

// A random safe, stratified program over small random graphs: the binary fact predicates "e"
// and "f" (edges over 5 to 12 nodes), the unary "v" (every node) and "m" (some nodes), and
// two to four strata that each define new predicates from earlier ones by joins, linear,
// non-linear and mutual recursion, negation, comparisons, inequality joins, additions,
// constants and grouped, global and explicitly grouped aggregates. The same seed gives the
// same program; 29 consecutive seeds start with every rule shape once.
RefProgram randomProgram(uint64 seed);

} // namespace orvane::driver_test
