#include "execution/functions/function_register.hpp"

namespace orvane {

void FunctionRegister::registerFunctionGen(std::unique_ptr<FunctionGenerator>& generator) {
    std::string name = generator->getName();
    if (generators_.contains(name)) {
        return;
    }
    generators_.emplace(std::move(name), std::move(generator));
}

std::shared_ptr<Function> FunctionRegister::getFunction(const std::string& name,
                                                        const std::vector<LogicalType>& argumentTypes) {
    auto found = generators_.find(name);
    if (found == generators_.end()) {
        return nullptr;
    }
    return found->second->getFunction(argumentTypes);
}

} // namespace orvane
