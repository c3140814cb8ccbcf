#include "execution/operators/join_key_conversion.hpp"

#include <algorithm>

#include "core/selection_vector.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "core/vector_operations.hpp"
#include "operations/comparison/comparisons.hpp"

namespace orvane {

namespace {

bool isPlainInteger(const LogicalType& type) {
    return type.id() != LogicalTypeId::DECIMAL && isIntegerStorage(type.getPhysicalType());
}

// A DECIMAL has no cast to an integer type: its whole values go through scale 0 and the
// BIGINT its storage then is.
Vector decimalAsBigint(Vector& decimal, uint64 count) {
    const uint64 capacity = std::max(count, STANDARD_VECTOR_SIZE);
    Vector whole(LogicalType::createDecimal(18, 0), capacity);
    VectorOperations::tryCast(decimal, whole, count);
    VectorData view;
    whole.orrify(count, view);
    Vector bigint(LogicalType(LogicalTypeId::BIGINT), capacity);
    const auto* from = reinterpret_cast<const int64*>(view.data);
    auto* to = reinterpret_cast<int64*>(bigint.getData());
    for (uint64 row = 0; row < count; row++) {
        const uint64 position = view.sel->getIndex(row);
        to[row] = from[position];
        if (!view.validity->rowIsValid(position)) {
            bigint.setInvalid(row);
        }
    }
    return bigint;
}

} // namespace

void convertJoinKey(Vector& key, const LogicalType& storedType, uint64 count) {
    Vector converted(storedType, std::max(count, STANDARD_VECTOR_SIZE));
    if (key.getType().id() == LogicalTypeId::DECIMAL && isPlainInteger(storedType)) {
        Vector bigint = decimalAsBigint(key, count);
        VectorOperations::tryCast(bigint, converted, count);
    } else {
        VectorOperations::tryCast(key, converted, count);
    }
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
