#include "core/data_chunk.hpp"
#include "execution/rows/row_match_templates.hpp"
#include "execution/rows/row_operations.hpp"

namespace orvane {

uint64 RowOperations::notDistinctFrom(DataChunk& keys, VectorData keyData[], const RowLayout& layout, Vector& rows,
                                      SelectionVector& sel, uint64 count, SelectionVector* noMatch,
                                      uint64& noMatchCount) {
    return matchKeyColumns<NullMatch::NOT_DISTINCT>(
        keys, keyData, layout, rows, PositionCandidates{sel}, count, noMatch, noMatchCount,
        [&](Vector& probe, VectorData& probeData, uint64 column, uint64& remaining) {
            if (noMatch != nullptr) {
                notDistinctFromCrossTypeWithNoMatch(probe, probeData, layout, rows, sel, remaining, column, noMatch,
                                                    noMatchCount);
            } else {
                notDistinctFromCrossType(probe, probeData, layout, rows, sel, remaining, column);
            }
        });
}

void RowOperations::notDistinctFromCrossTypeWithNoMatch(Vector& probe, VectorData& probeData,
                                                        const RowLayout& layout, Vector& rows, SelectionVector& sel,
                                                        uint64& count, uint64 column, SelectionVector* noMatch,
                                                        uint64& noMatchCount) {
    if (count == 0) {
        return;
    }
    if (column >= layout.columnCount()) {
        ErrorHandler::errorGeneric(ROW_COLUMN_INDEX_ERROR);
    }
    const KeyColumnPass pass{probeData, rowAddresses(rows), layout.offsets[column], column, noMatch, noMatchCount};
    count = matchCrossTypeColumn<NullMatch::NOT_DISTINCT>(layout.types[column], probe.getType(), pass,
                                                          PositionCandidates{sel}, count);
}

void RowOperations::notDistinctFromCrossType(Vector& probe, VectorData& probeData, const RowLayout& layout,
                                             Vector& rows, SelectionVector& sel, uint64& count, uint64 column) {
    uint64 unused = 0;
    notDistinctFromCrossTypeWithNoMatch(probe, probeData, layout, rows, sel, count, column, nullptr, unused);
}

} // namespace orvane
