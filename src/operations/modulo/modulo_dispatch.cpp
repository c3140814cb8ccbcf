#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/arithmetic_switch_templates.hpp"
#include "operations/modulo/modulo_family.hpp"

namespace orvane {

void VectorOperations::modulo(Vector& left, Vector& right, Vector& result, uint64 count) {
    if (takesSameTypePath(left, right, result)) {
        moduloSameType(left, right, result, count);
    } else {
        moduloCrossType(left, right, result, count);
    }
}

void VectorOperations::moduloSameType(Vector& left, Vector& right, Vector& result, uint64 count) {
    sameTypeSwitch<ModuloFamily>(left, right, result, count);
}

void VectorOperations::moduloCrossType(Vector& left, Vector& right, Vector& result, uint64 count) {
    crossTypeSwitch<ModuloFamily>(left, right, result, count);
}

} // namespace orvane
