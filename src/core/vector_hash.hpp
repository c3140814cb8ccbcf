#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// The hash of a NULL row, whatever its data slot holds: NULL keys must meet in one bucket
// on the build and the probe side even when their slots hold different fillers.
inline constexpr uint64 NULL_HASH = 0x6b43a9b5c2f1d807ULL;

} // namespace orvane
