#pragma once

#include <string>
#include <vector>

#include "core/types.hpp"

namespace orvane {

// The descriptor of one function as resolved for its argument types. It has no virtual
// operations: a derived descriptor is destroyed through its own type.
class Function {
public:
    Function(std::string name, std::vector<LogicalType> arguments, LogicalType returnType)
        : name(std::move(name)), arguments(std::move(arguments)), returnType(std::move(returnType)) {}

    std::string name;
    std::vector<LogicalType> arguments;
    LogicalType returnType;
};

} // namespace orvane
