#pragma once

#include <charconv>
#include <string>
#include <vector>

#include "core/orva_string.hpp"
#include "core/string_vector.hpp"
#include "core/vector.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane::cast_test {

// A FLAT vector of the type holding the storage values; rows listed in nullRows are NULL.
template <class T>
Vector flatVector(const LogicalType& type, const std::vector<T>& values, const std::vector<uint64>& nullRows = {}) {
    Vector vector(type, std::max<uint64>(values.size(), 1));
    auto* data = reinterpret_cast<T*>(vector.getData());
    for (uint64 row = 0; row < values.size(); row++) {
        data[row] = values[row];
    }
    for (uint64 row : nullRows) {
        vector.validity().setInvalid(row);
    }
    return vector;
}

inline Vector textVector(const std::vector<std::string>& texts, const std::vector<uint64>& nullRows = {}) {
    Vector vector(LogicalType(LogicalTypeId::STRING), std::max<uint64>(texts.size(), 1));
    auto* data = reinterpret_cast<OrvaString*>(vector.getData());
    for (uint64 row = 0; row < texts.size(); row++) {
        data[row] = StringVector::addString(vector, texts[row]);
    }
    for (uint64 row : nullRows) {
        vector.validity().setInvalid(row);
    }
    return vector;
}

// A fresh result vector; types without storage get no buffer.
inline Vector resultVector(const LogicalType& type, uint64 count) {
    if (!typeIsConstantSize(type.getPhysicalType()) && type.getPhysicalType() != PhysicalType::STRING) {
        return Vector(type, nullptr);
    }
    return Vector(type, std::max<uint64>(count, 1));
}

template <class T>
std::string numberText(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        char buffer[64];
        auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return {buffer, written.ptr};
    } else {
        return std::to_string(value);
    }
}

// Row `row` of a FLAT or CONSTANT result as text: "NULL", the stored number (floating values
// in their shortest exact form) or the stored text.
inline std::string cellText(const Vector& vector, uint64 row) {
    if (!vector.rowIsValid(row)) {
        return "NULL";
    }
    const uint64 position = vector.getVectorType() == VectorType::CONSTANT ? 0 : row;
    if (vector.getType().getPhysicalType() == PhysicalType::STRING) {
        return reinterpret_cast<const OrvaString*>(vector.getData())[position].getString();
    }
    std::string text;
    visitNumericStorage(vector.getType().getPhysicalType(), [&](auto storage) {
        text = numberText(reinterpret_cast<const decltype(storage)*>(vector.getData())[position]);
    });
    return text;
}

} // namespace orvane::cast_test
