#pragma once

#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/numeric_types.hpp"
#include "core/orva_string.hpp"
#include "execution/functions/function_generator.hpp"

namespace orvane {

template <class T>
struct MinState {
    T value;
    bool isSet;
};

template <class T>
struct MaxState {
    T value;
    bool isSet;
};

// The total order in which the minimum and maximum rank values. Floats: NaN above every
// number and -0.0 below 0.0, so that the result never depends on the order in which worker
// threads feed and merge states. Strings: unsigned bytes over the shorter length, then the
// shorter first.
struct AggregateOrder {
    template <class T>
    static bool less(const T& left, const T& right) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(left) || std::isnan(right)) {
                return !std::isnan(left);
            }
            if (left == right) {
                return std::signbit(left) && !std::signbit(right);
            }
            return left < right;
        } else {
            return left < right;
        }
    }
    static bool less(const OrvaString& left, const OrvaString& right) {
        const uint32 shorter = left.getSize() < right.getSize() ? left.getSize() : right.getSize();
        const int order = std::memcmp(left.getData(), right.getData(), shorter);
        return order < 0 || (order == 0 && left.getSize() < right.getSize());
    }
};

// Keeps the best of the values taken in: a candidate replaces the kept value only when it is
// strictly better, so ties keep the value already held.
template <class INPUT, class T, class STATE, bool SMALLEST>
struct ExtremumOperation {
    using State = STATE;

    static void initialize(State& state) { state.isSet = false; }
    static void update(const INPUT& input, State& state) { take(static_cast<T>(input), state); }
    static void combine(const State& source, State& target) {
        if (source.isSet) {
            take(source.value, target);
        }
    }
    static bool finalize(const State& state, T& result) {
        if (!state.isSet) {
            return false;
        }
        result = state.value;
        return true;
    }

private:
    static bool better(const T& candidate, const T& kept) {
        return SMALLEST ? AggregateOrder::less(candidate, kept) : AggregateOrder::less(kept, candidate);
    }
    // The kept value is read only once set: before that its bytes are whatever the row held.
    static void take(const T& candidate, State& state) {
        if (!state.isSet || better(candidate, state.value)) {
            state.value = candidate;
        }
        state.isSet = true;
    }
};

template <class INPUT, class T>
struct MinOperation : ExtremumOperation<INPUT, T, MinState<T>, true> {};

template <class INPUT, class T>
struct MaxOperation : ExtremumOperation<INPUT, T, MaxState<T>, false> {};

// "#min": the smallest non-NULL value of a group; NULL when there is none.
class MinFunc : public FunctionGenerator {
public:
    std::string getName() override { return "#min"; }
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
};

// "#max": the largest non-NULL value of a group; NULL when there is none.
class MaxFunc : public FunctionGenerator {
public:
    std::string getName() override { return "#max"; }
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
};

} // namespace orvane
