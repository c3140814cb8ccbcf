#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/orva_string.hpp"
#include "core/vector.hpp"
#include "core/vector_storage_switch.hpp"
#include "execution/functions/aggregate_function.hpp"
#include "execution/rows/row_layout.hpp"
#include "execution/hash_tables/row_table_messages.hpp"

namespace orvane {

namespace {

// Calls fn with a value of the element type a state kernel steps over; the kernels differ
// only in that width. Raises the kernels' error for any other storage type.
template <class F>
void visitStateElement(PhysicalType type, F&& fn) {
    if (visitNumericStorage(type, fn)) {
        return;
    }
    if (type != PhysicalType::STRING) {
        ErrorHandler::errorNotImplemented(AGGREGATE_STATE_TYPE_ERROR);
    }
    fn(OrvaString{});
}

data_ptr_t* addressArray(Vector& addresses) { return reinterpret_cast<data_ptr_t*>(addresses.getData()); }

uint64 stateOffset(const RowLayout& layout, uint64 aggregateIndex) {
    if (aggregateIndex >= layout.aggregates.size()) {
        ErrorHandler::errorGeneric(AGGREGATE_INDEX_ERROR);
    }
    return layout.offsets[layout.columnCount() + aggregateIndex];
}

template <class T>
void updateKernel(const AggregateFunction& aggregate, Vector& addresses, Vector& input, uint64 count,
                  uint64 offset) {
    constexpr uint64 WIDTH = sizeof(T);
    const auto update = aggregate.stateUpdate;
    if (input.getVectorType() == VectorType::CONSTANT && addresses.getVectorType() == VectorType::CONSTANT) {
        if (!input.rowIsValid(0)) {
            return;
        }
        data_ptr_t state = addressArray(addresses)[0] + offset;
        for (uint64 i = 0; i < count; i++) {
            update(input.getData(), state);
        }
        return;
    }
    if (input.getVectorType() == VectorType::FLAT && addresses.getVectorType() == VectorType::FLAT) {
        data_ptr_t* rows = addressArray(addresses);
        const ValidityMask& validity = input.validity();
        data_ptr_t values = input.getData();
        for (uint64 i = 0; i < count; i++) {
            if (validity.rowIsValid(i)) {
                update(values + i * WIDTH, rows[i] + offset);
            }
        }
        return;
    }
    VectorData inputData;
    VectorData addressData;
    input.orrify(count, inputData);
    addresses.orrify(count, addressData);
    auto* rows = reinterpret_cast<const data_ptr_t*>(addressData.data);
    auto* values = const_cast<data_ptr_t>(inputData.data);
    for (uint64 i = 0; i < count; i++) {
        const uint64 k = inputData.sel->getIndex(i);
        if (inputData.validity == nullptr || inputData.validity->rowIsValid(k)) {
            update(values + k * WIDTH, rows[addressData.sel->getIndex(i)] + offset);
        }
    }
}

// Marks result row `row` NULL; the mask gets words for `rows` rows on the first NULL only,
// so an all-valid result never allocates them.
void setResultNull(ValidityMask& validity, uint64 row, uint64 rows) {
    if (!validity.hasWords()) {
        validity.ensureWritable(rows);
    }
    validity.setInvalid(row);
}

template <class T>
void finalizeKernel(const AggregateFunction& aggregate, Vector& addresses, Vector& result, uint64 count,
                    uint64 offset) {
    constexpr uint64 WIDTH = sizeof(T);
    const auto finalize = aggregate.stateFinalize;
    data_ptr_t output = result.getData();
    if (addresses.getVectorType() == VectorType::CONSTANT) {
        if (!finalize(addressArray(addresses)[0] + offset, output)) {
            setResultNull(result.validity(), 0, 1);
        }
        return;
    }
    if (addresses.getVectorType() == VectorType::FLAT) {
        data_ptr_t* rows = addressArray(addresses);
        for (uint64 i = 0; i < count; i++) {
            if (!finalize(rows[i] + offset, output + i * WIDTH)) {
                setResultNull(result.validity(), i, count);
            }
        }
        return;
    }
    VectorData resultData;
    VectorData addressData;
    result.orrify(count, resultData);
    addresses.orrify(count, addressData);
    auto* rows = reinterpret_cast<const data_ptr_t*>(addressData.data);
    output = const_cast<data_ptr_t>(resultData.data);
    for (uint64 i = 0; i < count; i++) {
        const uint64 r = resultData.sel->getIndex(i);
        if (!finalize(rows[addressData.sel->getIndex(i)] + offset, output + r * WIDTH)) {
            setResultNull(result.validity(), r, count);
        }
    }
}

} // namespace

void AggregateFunction::initStates(const RowLayout& layout, Vector& addresses, const SelectionVector& sel,
                                   uint64 count) {
    if (count == 0) {
        return;
    }
    data_ptr_t* rows = addressArray(addresses);
    for (uint64 a = 0; a < layout.aggregates.size(); a++) {
        const uint64 offset = stateOffset(layout, a);
        const auto initialize = layout.aggregates[a]->stateInitialize;
        for (uint64 j = 0; j < count; j++) {
            initialize(rows[sel.getIndex(j)] + offset);
        }
    }
}

void AggregateFunction::updateStates(const RowLayout& layout, Vector& addresses, Vector& input, uint64 count,
                                     uint64 aggregateIndex) {
    if (count == 0) {
        return;
    }
    const uint64 offset = stateOffset(layout, aggregateIndex);
    const AggregateFunction& aggregate = *layout.aggregates[aggregateIndex];
    visitStateElement(input.getType().getPhysicalType(), [&](auto tag) {
        updateKernel<decltype(tag)>(aggregate, addresses, input, count, offset);
    });
}

void AggregateFunction::combineStates(const RowLayout& layout, Vector& sourceAddresses, Vector& targetAddresses,
                                      const SelectionVector& sel, uint64 count) {
    if (count == 0) {
        return;
    }
    data_ptr_t* sources = addressArray(sourceAddresses);
    data_ptr_t* targets = addressArray(targetAddresses);
    for (uint64 a = 0; a < layout.aggregates.size(); a++) {
        const uint64 offset = stateOffset(layout, a);
        const auto combine = layout.aggregates[a]->stateCombine;
        for (uint64 j = 0; j < count; j++) {
            const uint64 k = sel.getIndex(j);
            combine(sources[k] + offset, targets[k] + offset);
        }
    }
}

void AggregateFunction::finalizeStates(const RowLayout& layout, Vector& addresses, DataChunk& result,
                                       uint64 count) {
    for (uint64 a = 0; a < layout.aggregates.size(); a++) {
        templatedFinalizeStateSwitch(*layout.aggregates[a], addresses, result.columns[a], count,
                                     stateOffset(layout, a));
    }
}

void AggregateFunction::finalizeStates(const RowLayout& layout, Vector& addresses, Vector& result,
                                       uint64 aggregateIndex, uint64 count) {
    const uint64 offset = stateOffset(layout, aggregateIndex);
    templatedFinalizeStateSwitch(*layout.aggregates[aggregateIndex], addresses, result, count, offset);
}

void AggregateFunction::templatedFinalizeStateSwitch(const AggregateFunction& aggregate, Vector& addresses,
                                                     Vector& result, uint64 count, uint64 stateOffset) {
    visitStateElement(result.getType().getPhysicalType(), [&](auto tag) {
        finalizeKernel<decltype(tag)>(aggregate, addresses, result, count, stateOffset);
    });
}

} // namespace orvane
