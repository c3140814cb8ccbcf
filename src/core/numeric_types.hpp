#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane {

// Fixed-width names used throughout the engine. int64 is `long` on LP64 Linux, so
// templates specialise on these aliases, never on `long long`.
using int8 = int8_t;
using int16 = int16_t;
using int32 = int32_t;
using int64 = int64_t;
using uint8 = uint8_t;
using uint16 = uint16_t;
using uint32 = uint32_t;
using uint64 = uint64_t;
using idx_t = uint64_t;
using sel_t = uint32_t;
using data_ptr_t = uint8_t*;
using const_data_ptr_t = const uint8_t*;

// Rows per vector and per data chunk.
inline constexpr idx_t STANDARD_VECTOR_SIZE = 1024;

} // namespace orvane
