#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/arithmetic_switch_templates.hpp"
#include "operations/multiplication/multiplication_family.hpp"

namespace orvane {

void VectorOperations::dot(Vector& left, Vector& right, Vector& result, uint64 count) {
    if (takesSameTypePath(left, right, result)) {
        dotSameType(left, right, result, count);
    } else {
        dotCrossType(left, right, result, count);
    }
}

void VectorOperations::dotSameType(Vector& left, Vector& right, Vector& result, uint64 count) {
    sameTypeSwitch<MultiplicationFamily>(left, right, result, count);
}

void VectorOperations::dotCrossType(Vector& left, Vector& right, Vector& result, uint64 count) {
    crossTypeSwitch<MultiplicationFamily>(left, right, result, count);
}

} // namespace orvane
