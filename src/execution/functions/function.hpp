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
    // The result type is not known yet.
    Function(std::string name, std::vector<LogicalType> arguments)
        : Function(std::move(name), std::move(arguments), LogicalType(LogicalTypeId::UNKNOWN)) {}

    friend bool operator==(const Function& left, const Function& right) {
        return left.name == right.name && left.arguments == right.arguments && left.returnType == right.returnType;
    }
    friend bool operator!=(const Function& left, const Function& right) { return !(left == right); }

    std::string name;
    std::vector<LogicalType> arguments;
    LogicalType returnType;
};

} // namespace orvane
