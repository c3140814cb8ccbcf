#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/types.hpp"
#include "execution/functions/function.hpp"
#include "execution/functions/function_generator.hpp"

namespace orvane {

// Every function a program can call by name, one generator per name, owned for the life of
// the engine context. Used while programs are parsed and planned, on one thread: no lock.
class FunctionRegister {
public:
    // Takes the generator out of the caller's pointer unless its name is already registered;
    // then the first registration stays and the caller keeps (and destroys) the generator.
    void registerFunctionGen(std::unique_ptr<FunctionGenerator>& generator);
    // The descriptor for the types, or an empty pointer when no generator has the name.
    std::shared_ptr<Function> getFunction(const std::string& name, const std::vector<LogicalType>& argumentTypes);

private:
    std::unordered_map<std::string, std::unique_ptr<FunctionGenerator>> generators_;
};

} // namespace orvane
