#pragma once

#include <type_traits>

#include "core/numeric_types.hpp"
#include "execution/functions/function_generator.hpp"

namespace orvane {

template <class T>
struct SumState {
    T sum;
    bool isSet;
};

// Adds INPUT values into a sum of type T: 64-bit integers of the input's signedness, wrapping
// modulo 2^64 (computed unsigned, so a wrap is defined), or floats in their own precision.
template <class INPUT, class T>
struct SumOperation {
    using State = SumState<T>;

    static void initialize(State& state) {
        state.sum = T(0);
        state.isSet = false;
    }
    static void update(const INPUT& input, State& state) {
        state.sum = add(state.sum, static_cast<T>(input));
        state.isSet = true;
    }
    static void combine(const State& source, State& target) {
        target.sum = add(target.sum, source.sum);
        target.isSet = target.isSet || source.isSet;
    }
    static bool finalize(const State& state, T& result) {
        if (!state.isSet) {
            return false;
        }
        result = state.sum;
        return true;
    }

private:
    static T add(T left, T right) {
        if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(static_cast<uint64>(left) + static_cast<uint64>(right));
        } else {
            return left + right;
        }
    }
};

// "#sum": the sum of a group's non-NULL values; NULL when there is none.
class SumFunc : public FunctionGenerator {
public:
    std::string getName() override { return "#sum"; }
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
};

} // namespace orvane
