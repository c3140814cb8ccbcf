#pragma once

#include <cstring>
#include <type_traits>

#include "core/numeric_types.hpp"

namespace orvane {

// The number an enum field of the metadata holds. A file may store any number there, and
// loading a value outside the enum's values through the enum type is undefined, so fields
// read from files are compared through this.
template <class E>
int32 rawEnum(const E& field) {
    static_assert(std::is_enum_v<E> && sizeof(E) == sizeof(int32));
    int32 value;
    std::memcpy(&value, &field, sizeof(value));
    return value;
}

} // namespace orvane
