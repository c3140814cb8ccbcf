#pragma once

namespace orvane {

// Texts of the join pair kernels and their dispatch, shared by the code and its tests.
inline constexpr const char* JOIN_COMPARISON_UNSUPPORTED = "Error, join comparison not supported";

} // namespace orvane
