#pragma once

#include <bit>
#include <cstring>
#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

// Every integer hash multiplies by this constant; vector hashing folds columns with it too.
inline constexpr uint64 HASH_MULTIPLIER = 0xbf58476d1ce4e5b9ULL;

// Hash of one value. Only the specialisations below exist; any other type fails to compile.
template <class T>
uint64 Hash(const T& value) {
    static_assert(sizeof(T) == 0, "no hash function for this type");
    return 0;
}

template <>
inline uint64 Hash(const uint64& value) {
    return value * HASH_MULTIPLIER;
}

template <>
inline uint64 Hash(const int64& value) {
    return static_cast<uint64>(value) * HASH_MULTIPLIER;
}

// Narrow integers widen to 32 bits of their own signedness, then zero-extend to 64 bits, so
// a negative int8 hashes like the same negative int32, not like the same negative int64.
template <>
inline uint64 Hash(const int32& value) {
    return static_cast<uint64>(static_cast<uint32>(value)) * HASH_MULTIPLIER;
}
template <>
inline uint64 Hash(const int16& value) {
    return Hash(static_cast<int32>(value));
}
template <>
inline uint64 Hash(const int8& value) {
    return Hash(static_cast<int32>(value));
}
template <>
inline uint64 Hash(const uint32& value) {
    return static_cast<uint64>(value) * HASH_MULTIPLIER;
}
template <>
inline uint64 Hash(const uint16& value) {
    return Hash(static_cast<uint32>(value));
}
template <>
inline uint64 Hash(const uint8& value) {
    return Hash(static_cast<uint32>(value));
}

// Floating values hash their bit pattern, except that both zeros give 0 so that +0.0 and
// -0.0, which compare equal, land in one bucket. Each NaN keeps its own pattern.
template <>
inline uint64 Hash(const float& value) {
    return value == 0.0f ? 0 : static_cast<uint64>(std::bit_cast<uint32>(value));
}
template <>
inline uint64 Hash(const double& value) {
    return value == 0.0 ? 0 : std::bit_cast<uint64>(value);
}

// The string hash over `length` bytes; the other string forms below agree with it.
uint64 Hash(const char* data, uint64 length);

template <>
inline uint64 Hash(const char* const& text) {
    return Hash(text, std::strlen(text));
}
template <>
inline uint64 Hash(char* const& text) {
    return Hash(text, std::strlen(text));
}
template <>
inline uint64 Hash(const std::string& text) {
    return Hash(text.data(), text.size());
}

// The 32-bit one-at-a-time hash; bytes are read as signed, so bytes of 0x80 and above subtract.
uint32 JenkinsOneAtATimeHash(const char* data, uint64 length);

} // namespace orvane
