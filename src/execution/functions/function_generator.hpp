#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "execution/functions/function.hpp"

namespace orvane {

// Hands out the descriptor of one named function per list of argument types. A descriptor
// is made once per distinct type list and kept for the generator's life, so callers may hold
// plain pointers to it after dropping the shared one.
class FunctionGenerator {
public:
    FunctionGenerator() = default;
    FunctionGenerator(const FunctionGenerator&) = delete;
    FunctionGenerator& operator=(const FunctionGenerator&) = delete;
    virtual ~FunctionGenerator() = default;

    // The name under which the generator is registered, such as "&read_csv" or "#sum".
    virtual std::string getName() = 0;
    // Builds a new descriptor; getFunction caches what it returns.
    virtual std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) = 0;

    // The cached descriptor for the types, created on the first request.
    std::shared_ptr<Function> getFunction(const std::vector<LogicalType>& argumentTypes);

private:
    // Folds the low byte of each type id, so ids that agree there hash alike; equality of the
    // keys still tells them apart.
    struct TypeListHash {
        uint64 operator()(const std::vector<LogicalType>& types) const;
    };

    std::unordered_map<std::vector<LogicalType>, std::shared_ptr<Function>, TypeListHash> cache_;
};

} // namespace orvane
