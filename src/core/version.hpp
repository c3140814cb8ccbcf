#pragma once

namespace orvane {

inline constexpr const char* ORVANE_VERSION = "0.1.0";

} // namespace orvane
