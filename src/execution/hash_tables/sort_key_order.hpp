#pragma once

#include <algorithm>
#include <cstring>

#include "core/orva_string.hpp"

namespace orvane {

// The order of byte-string sort keys: unsigned bytes over the shorter length, the shorter key
// first on a common prefix.
inline bool sortKeyLess(const OrvaString& left, const OrvaString& right) {
    const uint32 common = std::min(left.getSize(), right.getSize());
    const int compared = std::memcmp(left.getData(), right.getData(), common);
    return compared != 0 ? compared < 0 : left.getSize() < right.getSize();
}

// An ascending sort key of one column starts with a marker byte: this one for a value, another
// for NULL (CreateSortKey).
inline constexpr uint8 SORT_KEY_VALUE_MARKER = 0x00;

inline bool sortKeyIsNull(const OrvaString& key) {
    return key.getSize() == 0 || static_cast<uint8>(key.getData()[0]) != SORT_KEY_VALUE_MARKER;
}

} // namespace orvane
