#pragma once

#include "core/numeric_types.hpp"
#include "execution/functions/function_generator.hpp"

namespace orvane {

template <class T>
struct CountState {
    T count;
};

// Counts the values it is given without reading them (INPUT only names the column's element
// type); the kernels never pass a NULL, so the count is that of the non-NULL values.
template <class INPUT, class T>
struct CountOperation {
    using State = CountState<T>;

    static void initialize(State& state) { state.count = 0; }
    static void update(State& state) { state.count++; }
    static void combine(const State& source, State& target) { target.count += source.count; }
    static bool finalize(const State& state, T& result) {
        result = state.count;
        return true;
    }
};

// "#count": the number of non-NULL values of a group, 0 when there is none.
class CountFunc : public FunctionGenerator {
public:
    std::string getName() override { return "#count"; }
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
};

} // namespace orvane
