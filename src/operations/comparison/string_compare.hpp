#pragma once

#include <algorithm>
#include <cstring>

#include "core/orva_string.hpp"

namespace orvane {

// Texts are equal when their lengths and bytes agree; no collation, case or NUL byte is
// special. The lengths are compared first, so unequal lengths read no byte.
inline bool stringsEqual(const OrvaString& left, const OrvaString& right) {
    return left.length == right.length && std::memcmp(left.getData(), right.getData(), left.length) == 0;
}

// Byte order: unsigned bytes over the shorter length, then the shorter text first. Returns
// a negative number, 0 or a positive number.
inline int compareStrings(const OrvaString& left, const OrvaString& right) {
    const int bytes = std::memcmp(left.getData(), right.getData(), std::min(left.length, right.length));
    if (bytes != 0) {
        return bytes;
    }
    return left.length < right.length ? -1 : left.length > right.length ? 1 : 0;
}

} // namespace orvane
