#pragma once

#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "execution/operators/expression.hpp"

namespace orvane {

// Pair generation of the nested-loop join: every right row against every left row, right
// rows outer, at most 1024 pairs per call. The first condition generates the pairs from the
// positions on, each further condition filters them in place.
class NestedLoopJoinInner {
public:
    // The number of pairs; 0 with rightPos at the right chunk's row count once the chunks are
    // done.
    static uint64 execute(uint64& leftPos, uint64& rightPos, DataChunk& left, DataChunk& right,
                          SelectionVector& leftSel, SelectionVector& rightSel,
                          const std::vector<Expression>& conditions);
    // The first-condition dispatch: the comparison by binop, the value rule by the key types.
    static uint64 executeFirst(Vector& leftKey, Vector& rightKey, uint64 leftCount, uint64 rightCount,
                               uint64& leftPos, uint64& rightPos, SelectionVector& leftSel,
                               SelectionVector& rightSel, Binop binop);
    // The further-condition dispatch over pairCount candidate pairs.
    static uint64 executeNext(Vector& leftKey, Vector& rightKey, uint64 leftCount, uint64 rightCount,
                              SelectionVector& leftSel, SelectionVector& rightSel, uint64 pairCount, Binop binop);
};

} // namespace orvane
