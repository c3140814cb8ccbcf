#pragma once

namespace orvane {

// Texts of the comparison selections, shared by the code and its tests.
inline constexpr const char* UNIMPLEMENTED_SELECT = "Unimplemented type for select operation!";
// Followed by the text that is not a date.
inline constexpr const char* DATE_TEXT_ERROR = "Error parsing string to date: ";

} // namespace orvane
