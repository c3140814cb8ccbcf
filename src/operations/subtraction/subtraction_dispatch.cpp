#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/arithmetic_switch_templates.hpp"
#include "operations/subtraction/subtraction_family.hpp"

namespace orvane {

void VectorOperations::difference(Vector& left, Vector& right, Vector& result, uint64 count) {
    if (takesSameTypePath(left, right, result)) {
        differenceSameType(left, right, result, count);
    } else {
        differenceCrossType(left, right, result, count);
    }
}

void VectorOperations::differenceSameType(Vector& left, Vector& right, Vector& result, uint64 count) {
    sameTypeSwitch<SubtractionFamily>(left, right, result, count);
}

void VectorOperations::differenceCrossType(Vector& left, Vector& right, Vector& result, uint64 count) {
    crossTypeSwitch<SubtractionFamily>(left, right, result, count);
}

} // namespace orvane
