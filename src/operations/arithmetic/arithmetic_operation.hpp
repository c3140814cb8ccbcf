#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

class Vector;

// The entry switches of one arithmetic family, compiled once per family (see
// operations/kernel_families.cmake); arithmetic_operations.hpp binds them to the system names.
// Element-wise arithmetic into a result whose type the caller chose: row i of the result
// combines row i of left and right. Each operand of the cross-type switch is brought to the
// result type on its own. A type without a kernel raises "Unimplemented type for execute
// operation!".
template <class FAMILY>
struct ArithmeticOperation {
    // Three equal types take the same-type switch, every other combination the cross-type one.
    static void apply(Vector& left, Vector& right, Vector& result, uint64 count);
    static void sameType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void crossType(Vector& left, Vector& right, Vector& result, uint64 count);
};

} // namespace orvane
