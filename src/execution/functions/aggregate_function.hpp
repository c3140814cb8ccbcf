#pragma once

#include "core/numeric_types.hpp"
#include "execution/functions/function.hpp"

namespace orvane {

class DataChunk;
class RowLayout;
class SelectionVector;
class Vector;

// An aggregate resolved for one input type: a fixed-size state per group, placed inside the
// group's row, and four callbacks over such states. The callbacks are chosen once, when the
// function is created, so per value they test no type; they neither allocate nor fail.
class AggregateFunction : public Function {
public:
    using StateSizeFunction = uint64 (*)();
    using StateInitializeFunction = void (*)(data_ptr_t state);
    using StateUpdateFunction = void (*)(data_ptr_t input, data_ptr_t state);
    using StateCombineFunction = void (*)(data_ptr_t source, data_ptr_t target);
    // Writes the result and returns true, or returns false for a NULL result.
    using StateFinalizeFunction = bool (*)(data_ptr_t state, data_ptr_t output);

    AggregateFunction(Function function, StateSizeFunction stateSize, StateInitializeFunction stateInitialize,
                      StateUpdateFunction stateUpdate, StateCombineFunction stateCombine,
                      StateFinalizeFunction stateFinalize)
        : Function(std::move(function)), stateSize(stateSize), stateInitialize(stateInitialize),
          stateUpdate(stateUpdate), stateCombine(stateCombine), stateFinalize(stateFinalize) {}

    StateSizeFunction stateSize;
    StateInitializeFunction stateInitialize;
    StateUpdateFunction stateUpdate;
    StateCombineFunction stateCombine;
    StateFinalizeFunction stateFinalize;

    // Kernels applying the callbacks of a layout's aggregates to the states inside rows, a
    // vector of row addresses at a time. NULL inputs never reach stateUpdate; a false
    // finalisation makes the result row NULL.

    // stateInitialize for every aggregate on the rows addresses[sel(j)], j < count.
    static void initStates(const RowLayout& layout, Vector& addresses, const SelectionVector& sel, uint64 count);
    // Folds input row i into aggregate aggregateIndex of the row addressed by row i.
    static void updateStates(const RowLayout& layout, Vector& addresses, Vector& input, uint64 count,
                             uint64 aggregateIndex);
    // Folds, for every aggregate, the state of sourceAddresses[sel(j)] into targetAddresses[sel(j)].
    static void combineStates(const RowLayout& layout, Vector& sourceAddresses, Vector& targetAddresses,
                              const SelectionVector& sel, uint64 count);
    // Column i of result receives the results of aggregate i.
    static void finalizeStates(const RowLayout& layout, Vector& addresses, DataChunk& result, uint64 count);
    static void finalizeStates(const RowLayout& layout, Vector& addresses, Vector& result, uint64 aggregateIndex,
                               uint64 count);
    static void templatedFinalizeStateSwitch(const AggregateFunction& aggregate, Vector& addresses, Vector& result,
                                             uint64 count, uint64 stateOffset);
};

} // namespace orvane
