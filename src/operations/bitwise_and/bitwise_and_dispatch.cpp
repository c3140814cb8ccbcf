#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/arithmetic_switch_templates.hpp"
#include "operations/bitwise_and/bitwise_and_family.hpp"

namespace orvane {

void VectorOperations::lAnd(Vector& left, Vector& right, Vector& result, uint64 count) {
    if (takesSameTypePath(left, right, result)) {
        lAndSameType(left, right, result, count);
    } else {
        lAndCrossType(left, right, result, count);
    }
}

void VectorOperations::lAndSameType(Vector& left, Vector& right, Vector& result, uint64 count) {
    sameTypeSwitch<BitwiseAndFamily>(left, right, result, count);
}

void VectorOperations::lAndCrossType(Vector& left, Vector& right, Vector& result, uint64 count) {
    crossTypeSwitch<BitwiseAndFamily>(left, right, result, count);
}

} // namespace orvane
