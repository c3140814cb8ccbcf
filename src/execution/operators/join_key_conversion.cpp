#include "execution/operators/join_key_conversion.hpp"

#include <algorithm>

#include "core/selection_vector.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"

namespace orvane {

void convertJoinKey(Vector& key, const LogicalType& storedType, uint64 count) {
    Vector converted(storedType, std::max(count, STANDARD_VECTOR_SIZE));
    VectorOperations::tryCast(key, converted, count);
    converted.normalify(count);
    SelectionVector equal(std::max<uint64>(count, 1));
    SelectionVector inexact(std::max<uint64>(count, 1));
    uint64 inexactCount = 0;
    VectorOperations::equals(key, converted, nullptr, count, &equal, &inexact, inexactCount);
    for (uint64 i = 0; i < inexactCount; i++) {
        converted.setInvalid(inexact.getIndex(i));
    }
    key.reference(converted);
}

} // namespace orvane
