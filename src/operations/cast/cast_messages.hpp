#pragma once

#include <string>

#include "core/types.hpp"

namespace orvane {

// Texts of the cast operations, shared by the code and its tests.
inline constexpr const char* CONVERSION_ERROR = "Error during conversion!";
inline constexpr const char* UNIMPLEMENTED_CAST_SOURCE = "Unimplemented type for cast operation!";
inline constexpr const char* UNIMPLEMENTED_CAST_TARGET = "Unimplemented type for execute operation!";

// The type as users write it: "INTEGER", "DECIMAL(9,2)".
std::string castTypeName(const LogicalType& type);
// The error of a cast that cannot convert a value, naming the value and both types.
std::string conversionFailureMessage(const std::string& value, const LogicalType& source, const LogicalType& target);

} // namespace orvane
