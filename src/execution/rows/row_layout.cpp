#include "execution/rows/row_layout.hpp"

#include <algorithm>

#include "core/error_handler.hpp"
#include "execution/rows/row_messages.hpp"

namespace orvane {

namespace {

uint64 alignToEight(uint64 width) { return (width + 7) & ~uint64(7); }

} // namespace

void RowLayout::initialize(std::vector<LogicalType> types, bool aligned) {
    initializeWithStateSizes(std::move(types), {}, {}, aligned);
}

void RowLayout::initializeWithStateSizes(std::vector<LogicalType> columnTypes,
                                         std::vector<AggregateFunction*> aggregateFunctions,
                                         const std::vector<uint64>& stateSizes, bool aligned) {
    if (stateSizes.size() != aggregateFunctions.size()) {
        ErrorHandler::errorGeneric(ROW_LAYOUT_STATE_SIZES_ERROR);
    }
    offsets.clear();
    types = std::move(columnTypes);
    aggregates = std::move(aggregateFunctions);

    validityWidth = (types.size() + 7) / 8;
    rowWidth = validityWidth;
    allConstantSize = std::all_of(types.begin(), types.end(),
                                  [](const LogicalType& type) { return typeIsConstantSize(type.getPhysicalType()); });
    if (!allConstantSize) {
        heapPointerOffset = rowWidth;
        rowWidth += sizeof(data_ptr_t);
    }
    for (const LogicalType& type : types) {
        offsets.push_back(rowWidth);
        rowWidth += getPhysicalTypeSize(type.getPhysicalType());
    }
    if (aligned) {
        rowWidth = alignToEight(rowWidth);
    }
    dataWidth = rowWidth;
    for (uint64 stateSize : stateSizes) {
        offsets.push_back(rowWidth);
        rowWidth += stateSize;
    }
    aggregateWidth = rowWidth - dataWidth;
    if (aligned) {
        rowWidth = alignToEight(rowWidth);
    }
}

} // namespace orvane
