#include "core/data_chunk.hpp"
#include "execution/row_match_templates.hpp"
#include "execution/row_operations.hpp"

namespace orvane {

uint64 RowOperations::equal(DataChunk& keys, VectorData keyData[], const RowLayout& layout, Vector& rows,
                            SelectionVector& sel, uint64 count, SelectionVector* noMatch, uint64& noMatchCount) {
    if (count == 0) {
        noMatchCount = 0;
        return 0;
    }
    requireKeyColumns(layout, keys.columnCount());
    for (uint64 column = 0; column < keys.columnCount(); column++) {
        Vector& probe = keys.columns[column];
        if (!keyComparesInline(layout.types[column], probe.getType())) {
            if (noMatch != nullptr) {
                equalCrossType(probe, keyData[column], layout, rows, sel, count, column, noMatch, noMatchCount);
            } else {
                equalCrossType(probe, keyData[column], layout, rows, sel, count, column);
            }
        } else if (count > 0) {
            const KeyColumnPass pass{keyData[column], rowAddresses(rows), layout.offsets[column], column, noMatch,
                                     noMatchCount};
            count = matchSameTypeColumn<NullMatch::NEVER>(probe.getType().getPhysicalType(), pass,
                                                          PositionCandidates{sel}, count);
        }
    }
    return count;
}

uint64 RowOperations::equal(DataChunk& keys, VectorData keyData[], const RowLayout& layout, Vector& rows,
                            SelectionVector& probeSel, SelectionVector& rowSel, uint64 count,
                            SelectionVector* noMatch, uint64& noMatchCount) {
    if (count == 0) {
        noMatchCount = 0;
        return 0;
    }
    requireKeyColumns(layout, keys.columnCount());
    for (uint64 column = 0; column < keys.columnCount(); column++) {
        Vector& probe = keys.columns[column];
        if (!keyComparesInline(layout.types[column], probe.getType())) {
            if (noMatch != nullptr) {
                equalCrossType(probe, keyData[column], layout, rows, probeSel, rowSel, count, column, noMatch,
                               noMatchCount);
            } else {
                equalCrossType(probe, keyData[column], layout, rows, probeSel, rowSel, count, column);
            }
        } else if (count > 0) {
            const KeyColumnPass pass{keyData[column], rowAddresses(rows), layout.offsets[column], column, noMatch,
                                     noMatchCount};
            count = matchSameTypeColumn<NullMatch::NEVER>(probe.getType().getPhysicalType(), pass,
                                                          PairCandidates{probeSel, rowSel}, count);
        }
    }
    return count;
}

} // namespace orvane
