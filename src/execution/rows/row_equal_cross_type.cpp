#include "execution/rows/row_match_templates.hpp"
#include "execution/rows/row_operations.hpp"

namespace orvane {

namespace {

template <class CANDIDATES>
void equalCrossTypeColumn(Vector& probe, VectorData& probeData, const RowLayout& layout, Vector& rows,
                          CANDIDATES candidates, uint64& count, uint64 column, SelectionVector* noMatch,
                          uint64& noMatchCount) {
    if (count == 0) {
        return;
    }
    if (column >= layout.columnCount()) {
        ErrorHandler::errorGeneric(ROW_COLUMN_INDEX_ERROR);
    }
    const KeyColumnPass pass{probeData, rowAddresses(rows), layout.offsets[column], column, noMatch, noMatchCount};
    count = matchCrossTypeColumn<NullMatch::NEVER>(layout.types[column], probe.getType(), pass, candidates, count);
}

} // namespace

void RowOperations::equalCrossType(Vector& probe, VectorData& probeData, const RowLayout& layout, Vector& rows,
                                   SelectionVector& sel, uint64& count, uint64 column, SelectionVector* noMatch,
                                   uint64& noMatchCount) {
    equalCrossTypeColumn(probe, probeData, layout, rows, PositionCandidates{sel}, count, column, noMatch,
                         noMatchCount);
}

void RowOperations::equalCrossType(Vector& probe, VectorData& probeData, const RowLayout& layout, Vector& rows,
                                   SelectionVector& sel, uint64& count, uint64 column) {
    uint64 unused = 0;
    equalCrossTypeColumn(probe, probeData, layout, rows, PositionCandidates{sel}, count, column, nullptr, unused);
}

void RowOperations::equalCrossType(Vector& probe, VectorData& probeData, const RowLayout& layout, Vector& rows,
                                   SelectionVector& probeSel, SelectionVector& rowSel, uint64& count, uint64 column,
                                   SelectionVector* noMatch, uint64& noMatchCount) {
    equalCrossTypeColumn(probe, probeData, layout, rows, PairCandidates{probeSel, rowSel}, count, column, noMatch,
                         noMatchCount);
}

void RowOperations::equalCrossType(Vector& probe, VectorData& probeData, const RowLayout& layout, Vector& rows,
                                   SelectionVector& probeSel, SelectionVector& rowSel, uint64& count,
                                   uint64 column) {
    uint64 unused = 0;
    equalCrossTypeColumn(probe, probeData, layout, rows, PairCandidates{probeSel, rowSel}, count, column, nullptr,
                         unused);
}

} // namespace orvane
