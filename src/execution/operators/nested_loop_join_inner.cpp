#include "execution/operators/nested_loop_join_inner.hpp"

#include "operations/join_pairs/join_pair_kernels.hpp"

namespace orvane {

namespace {

// Both sides' keys of the current call, per thread; their buffers are reused.
struct SideKeys {
    JoinKeys left;
    JoinKeys right;
};

SideKeys& sideKeysScratch() {
    thread_local SideKeys keys;
    return keys;
}

} // namespace

uint64 NestedLoopJoinInner::execute(uint64& leftPos, uint64& rightPos, DataChunk& left, DataChunk& right,
                                    SelectionVector& leftSel, SelectionVector& rightSel,
                                    const std::vector<Expression>& conditions) {
    const uint64 nl = left.count;
    const uint64 nr = right.count;
    if (leftPos >= nl || rightPos >= nr) {
        return 0;
    }
    const Expression& first = conditions[0];
    uint64 pairs = executeFirst(left.columns[first.left.columns[0]], right.columns[first.right.columns[0]], nl, nr,
                                leftPos, rightPos, leftSel, rightSel, first.binop);
    for (uint64 k = 1; k < conditions.size() && pairs > 0; k++) {
        const Expression& next = conditions[k];
        pairs = executeNext(left.columns[next.left.columns[0]], right.columns[next.right.columns[0]], nl, nr, leftSel,
                            rightSel, pairs, next.binop);
    }
    return pairs;
}

uint64 NestedLoopJoinInner::executeFirst(Vector& leftKey, Vector& rightKey, uint64 leftCount, uint64 rightCount,
                                         uint64& leftPos, uint64& rightPos, SelectionVector& leftSel,
                                         SelectionVector& rightSel, Binop binop) {
    return withJoinComparison(binop, [&](auto op) {
        if (rightPos >= rightCount) {
            return uint64(0);
        }
        SideKeys& keys = sideKeysScratch();
        widenJoinKeys(leftKey, leftCount, keys.left);
        widenJoinKeys(rightKey, rightCount, keys.right);
        return JoinPairKernels<decltype(op)>::nestedLoopFirst(keys.left, keys.right, leftPos, rightPos, leftSel,
                                                              rightSel);
    });
}

uint64 NestedLoopJoinInner::executeNext(Vector& leftKey, Vector& rightKey, uint64 leftCount, uint64 rightCount,
                                        SelectionVector& leftSel, SelectionVector& rightSel, uint64 pairCount,
                                        Binop binop) {
    return withJoinComparison(binop, [&](auto op) {
        SideKeys& keys = sideKeysScratch();
        widenJoinKeys(leftKey, leftCount, keys.left);
        widenJoinKeys(rightKey, rightCount, keys.right);
        return JoinPairKernels<decltype(op)>::filterPairs(keys.left, keys.right, leftSel, rightSel, pairCount);
    });
}

} // namespace orvane
