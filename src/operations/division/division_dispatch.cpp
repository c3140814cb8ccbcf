#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/arithmetic_switch_templates.hpp"
#include "operations/division/division_family.hpp"

namespace orvane {

void VectorOperations::division(Vector& left, Vector& right, Vector& result, uint64 count) {
    if (takesSameTypePath(left, right, result)) {
        divisionSameType(left, right, result, count);
    } else {
        divisionCrossType(left, right, result, count);
    }
}

void VectorOperations::divisionSameType(Vector& left, Vector& right, Vector& result, uint64 count) {
    sameTypeSwitch<DivisionFamily>(left, right, result, count);
}

void VectorOperations::divisionCrossType(Vector& left, Vector& right, Vector& result, uint64 count) {
    crossTypeSwitch<DivisionFamily>(left, right, result, count);
}

} // namespace orvane
