#include "core/data_chunk.hpp"
#include "execution/rows/row_match_templates.hpp"
#include "execution/rows/row_operations.hpp"

namespace orvane {

uint64 RowOperations::equal(DataChunk& keys, VectorData keyData[], const RowLayout& layout, Vector& rows,
                            SelectionVector& sel, uint64 count, SelectionVector* noMatch, uint64& noMatchCount) {
    return matchKeyColumns<NullMatch::NEVER>(
        keys, keyData, layout, rows, PositionCandidates{sel}, count, noMatch, noMatchCount,
        [&](Vector& probe, VectorData& probeData, uint64 column, uint64& remaining) {
            if (noMatch != nullptr) {
                equalCrossType(probe, probeData, layout, rows, sel, remaining, column, noMatch, noMatchCount);
            } else {
                equalCrossType(probe, probeData, layout, rows, sel, remaining, column);
            }
        });
}

uint64 RowOperations::equal(DataChunk& keys, VectorData keyData[], const RowLayout& layout, Vector& rows,
                            SelectionVector& probeSel, SelectionVector& rowSel, uint64 count,
                            SelectionVector* noMatch, uint64& noMatchCount) {
    return matchKeyColumns<NullMatch::NEVER>(
        keys, keyData, layout, rows, PairCandidates{probeSel, rowSel}, count, noMatch, noMatchCount,
        [&](Vector& probe, VectorData& probeData, uint64 column, uint64& remaining) {
            if (noMatch != nullptr) {
                equalCrossType(probe, probeData, layout, rows, probeSel, rowSel, remaining, column, noMatch,
                               noMatchCount);
            } else {
                equalCrossType(probe, probeData, layout, rows, probeSel, rowSel, remaining, column);
            }
        });
}

} // namespace orvane
