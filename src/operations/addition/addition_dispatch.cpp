#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/arithmetic_switch_templates.hpp"
#include "operations/addition/addition_family.hpp"

namespace orvane {

void VectorOperations::sum(Vector& left, Vector& right, Vector& result, uint64 count) {
    if (takesSameTypePath(left, right, result)) {
        sumSameType(left, right, result, count);
    } else {
        sumCrossType(left, right, result, count);
    }
}

void VectorOperations::sumSameType(Vector& left, Vector& right, Vector& result, uint64 count) {
    sameTypeSwitch<AdditionFamily>(left, right, result, count);
}

void VectorOperations::sumCrossType(Vector& left, Vector& right, Vector& result, uint64 count) {
    crossTypeSwitch<AdditionFamily>(left, right, result, count);
}

} // namespace orvane
