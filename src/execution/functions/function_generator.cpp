#include "execution/functions/function_generator.hpp"

namespace orvane {

uint64 FunctionGenerator::TypeListHash::operator()(const std::vector<LogicalType>& types) const {
    uint64 hash = 0;
    for (const LogicalType& type : types) {
        const uint64 low = static_cast<uint64>(type.id()) & 0xff;
        hash ^= low + 0x9e3779b9 + (hash << 6) + (hash >> 2);
    }
    return hash;
}

std::shared_ptr<Function> FunctionGenerator::getFunction(const std::vector<LogicalType>& argumentTypes) {
    auto found = cache_.find(argumentTypes);
    if (found != cache_.end()) {
        return found->second;
    }
    std::shared_ptr<Function> function = createFunction(argumentTypes);
    cache_.emplace(argumentTypes, function);
    return function;
}

} // namespace orvane
