#pragma once

#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"

namespace orvane {

class AggregateFunction;

// How one tuple is stored as a fixed-width row. A row holds, in order:
//   1. validityWidth bytes, one bit per column (bit c % 8 of byte c / 8 set: column c holds
//      a value);
//   2. when some column is not constant-size, an 8-byte pointer to the row's heap entry: a
//      uint32 total size (these 4 bytes included), then the bytes of each string of
//      OrvaString::INLINE_LENGTH bytes or more, in column order;
//   3. one packed, unaligned cell per column, as wide as its storage type (a STRING cell is an
//      OrvaString whose long text lies in the heap entry);
//   4. padding to dataWidth, a multiple of 8 when aligned;
//   5. one packed state per aggregate, then padding to rowWidth.
// A NULL cell holds zero bytes (an empty string for STRING), so hashes and byte comparisons
// of stored rows never depend on what the source vector held at a NULL position.
//
// Computed once while its table is set up, read-only and shared without locking afterwards.
class RowLayout {
public:
    RowLayout() = default;

    void initialize(std::vector<LogicalType> types, bool aligned);
    // The state sizes come from each aggregate; AggregateFunction must be complete where these
    // are instantiated.
    template <class AGGREGATE = AggregateFunction>
    void initialize(std::vector<LogicalType> types, std::vector<AGGREGATE*> aggregates, bool aligned);
    template <class AGGREGATE = AggregateFunction>
    void initialize(std::vector<AGGREGATE*> aggregates, bool aligned) {
        initialize(std::vector<LogicalType>(), std::move(aggregates), aligned);
    }
    // The layout computation itself, with the state size of each aggregate given in order.
    void initializeWithStateSizes(std::vector<LogicalType> types, std::vector<AggregateFunction*> aggregates,
                                  const std::vector<uint64>& stateSizes, bool aligned);

    uint64 columnCount() const { return types.size(); }
    // Whether column `column` of the row holds a value.
    bool rowIsValid(const_data_ptr_t row, uint64 column) const {
        return (row[column / 8] >> (column % 8)) & 1;
    }

    std::vector<LogicalType> types;
    std::vector<AggregateFunction*> aggregates; // not owned
    uint64 dataWidth = 0;
    uint64 aggregateWidth = 0;
    uint64 rowWidth = 0;
    // Each column's cell offset in column order, then each aggregate state's offset.
    std::vector<uint64> offsets;
    bool allConstantSize = false;
    // Meaningful only when allConstantSize is false.
    uint64 heapPointerOffset = 0;
    uint64 validityWidth = 0;
};

template <class AGGREGATE>
void RowLayout::initialize(std::vector<LogicalType> types, std::vector<AGGREGATE*> aggregates, bool aligned) {
    std::vector<uint64> stateSizes;
    stateSizes.reserve(aggregates.size());
    for (AGGREGATE* aggregate : aggregates) {
        stateSizes.push_back(aggregate->stateSize());
    }
    initializeWithStateSizes(std::move(types), std::vector<AggregateFunction*>(aggregates.begin(), aggregates.end()),
                             stateSizes, aligned);
}

} // namespace orvane
