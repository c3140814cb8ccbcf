#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "execution/functions/aggregate_function.hpp"

namespace orvane {

// Turns an operation type into the five callbacks of an AggregateFunction. States live at
// arbitrary offsets inside rows and inputs inside vectors, so every access copies bytes
// rather than dereferencing a possibly misaligned pointer.
//
// An operation OP supplies, over its state record STATE:
//   static void initialize(STATE&);
//   static void update(const INPUT&, STATE&);  // or update(STATE&) when the value is not read
//   static void combine(const STATE& source, STATE& target);
//   static bool finalize(const STATE&, RESULT&);  // false: the result is NULL
struct AggregateCallbacks {
    template <class STATE>
    static uint64 stateSize() {
        return sizeof(STATE);
    }

    template <class STATE, class OP>
    static void stateInitialize(data_ptr_t state) {
        STATE value;
        std::memset(static_cast<void*>(&value), 0, sizeof(STATE));
        OP::initialize(value);
        std::memcpy(state, &value, sizeof(STATE));
    }

    // An operation whose update takes only the state never reads the input value.
    template <class INPUT, class STATE, class OP>
    static void stateUpdate(data_ptr_t input, data_ptr_t state) {
        STATE value;
        std::memcpy(static_cast<void*>(&value), state, sizeof(STATE));
        if constexpr (requires(STATE& s) { OP::update(s); }) {
            OP::update(value);
        } else {
            INPUT in;
            std::memcpy(static_cast<void*>(&in), input, sizeof(INPUT));
            OP::update(in, value);
        }
        std::memcpy(state, &value, sizeof(STATE));
    }

    template <class STATE, class OP>
    static void stateCombine(data_ptr_t source, data_ptr_t target) {
        STATE from;
        std::memcpy(static_cast<void*>(&from), source, sizeof(STATE));
        STATE into;
        std::memcpy(static_cast<void*>(&into), target, sizeof(STATE));
        OP::combine(from, into);
        std::memcpy(target, &into, sizeof(STATE));
    }

    template <class RESULT, class STATE, class OP>
    static bool stateFinalize(data_ptr_t state, data_ptr_t output) {
        STATE value;
        std::memcpy(static_cast<void*>(&value), state, sizeof(STATE));
        RESULT result;
        if (!OP::finalize(value, result)) {
            return false;
        }
        std::memcpy(output, &result, sizeof(RESULT));
        return true;
    }

    // A new function named name over the argument list, with the callbacks of OP reading INPUT
    // values and writing RESULT values. The shared pointer deletes it as an AggregateFunction.
    template <class INPUT, class RESULT, class STATE, class OP>
    static std::shared_ptr<Function> create(std::string name, const std::vector<LogicalType>& arguments,
                                            LogicalType returnType) {
        return std::make_shared<AggregateFunction>(
            Function(std::move(name), arguments, std::move(returnType)), &stateSize<STATE>,
            &stateInitialize<STATE, OP>, &stateUpdate<INPUT, STATE, OP>, &stateCombine<STATE, OP>,
            &stateFinalize<RESULT, STATE, OP>);
    }
};

} // namespace orvane
