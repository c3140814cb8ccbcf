#pragma once

#include "core/numeric_helper.hpp"
#include "core/numeric_types.hpp"
#include "execution/functions/function_generator.hpp"

namespace orvane {

template <class T>
struct AvgState {
    T sum;
    uint64 count;
};

// Accumulates INPUT values, each converted to double by its own signedness, and divides by
// their number at the end; no value gives NULL.
template <class INPUT, class RESULT>
struct AvgOperation {
    using State = AvgState<RESULT>;

    static void initialize(State& state) {
        state.sum = 0.0;
        state.count = 0;
    }
    static void update(const INPUT& input, State& state) {
        state.sum += static_cast<RESULT>(input);
        state.count++;
    }
    static void combine(const State& source, State& target) {
        target.sum = source.sum + target.sum;
        target.count += source.count;
    }
    static bool finalize(const State& state, RESULT& result) {
        if (state.count == 0) {
            return false;
        }
        result = state.sum / static_cast<RESULT>(state.count);
        return true;
    }
};

// The average of DECIMAL values stored as INPUT integers with SCALE decimals: the stored
// integers are averaged, then divided by 10^SCALE.
template <class INPUT, class RESULT, uint64 SCALE>
struct AvgDecimalOperation : AvgOperation<INPUT, RESULT> {
    using State = AvgState<RESULT>;

    static bool finalize(const State& state, RESULT& result) {
        if (!AvgOperation<INPUT, RESULT>::finalize(state, result)) {
            return false;
        }
        result = result / static_cast<RESULT>(NumericHelper::POWERS_OF_TEN[SCALE]);
        return true;
    }
};

// "#avg": the mean of a group's non-NULL values as a DOUBLE; NULL when there is none.
class AvgFunc : public FunctionGenerator {
public:
    std::string getName() override { return "#avg"; }
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
};

} // namespace orvane
