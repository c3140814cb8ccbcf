#pragma once

#include <vector>

#include "core/numeric_types.hpp"
#include "core/orva_string.hpp"
#include "core/types.hpp"

namespace orvane {

class Vector;

// The C++ type the pair kernels read one side's key values in. Every storage type of a domain
// widens into it exactly, so the kernels are compiled per pair of domains rather than per
// pair of storage types: signed integers (and DATE, TIMESTAMP and the stored integers of
// DECIMALs) as int64, unsigned ones as uint64, FLOAT and DOUBLE as double, texts as they are.
enum class KeyDomain : uint8 { SIGNED, UNSIGNED, FLOATING, STRING };

// One side's join key column, widened: rows 0 .. count - 1 of the vector it was read from,
// whatever that vector's kind. Texts still point into the vector's string storage, so the
// keys are valid as long as the vector is. The buffers are reused from read to read.
struct JoinKeys {
    LogicalType type;
    KeyDomain domain = KeyDomain::SIGNED;
    uint64 count = 0;
    std::vector<int64> signedValues;
    std::vector<uint64> unsignedValues;
    std::vector<double> floatingValues;
    std::vector<OrvaString> strings;
    // 1 for a row that is not NULL.
    std::vector<uint8> valid;

    template <class D>
    const D* values() const;
};

template <>
inline const int64* JoinKeys::values<int64>() const {
    return signedValues.data();
}
template <>
inline const uint64* JoinKeys::values<uint64>() const {
    return unsignedValues.data();
}
template <>
inline const double* JoinKeys::values<double>() const {
    return floatingValues.data();
}
template <>
inline const OrvaString* JoinKeys::values<OrvaString>() const {
    return strings.data();
}

// The domain a key type is read in; a type no comparison reads (STRUCT, UNKNOWN) raises the
// comparisons' not-implemented error.
KeyDomain keyDomainOf(const LogicalType& type);

// Reads rows 0 .. count - 1 of the vector into keys.
void widenJoinKeys(Vector& vector, uint64 count, JoinKeys& keys);

} // namespace orvane
