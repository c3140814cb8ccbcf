#pragma once

#include "operations/join_pairs/join_pair_kernels.hpp"
#include "operations/join_pairs/join_pair_rules_templates.hpp"

namespace orvane {

// The three loops of the pair kernels, over the widened keys of both sides and the row test
// PRED of two valid values. Each writes a pair's row numbers before it knows the outcome and
// advances the count by it, so no loop branches on the outcome.

namespace join_loops {

struct PairWriter {
    sel_t* left;
    sel_t* right;
    uint64 count = 0;

    bool full() const { return count == JOIN_BATCH_PAIRS; }
    void write(uint64 leftRow, uint64 rightRow, bool match) {
        left[count] = static_cast<sel_t>(leftRow);
        right[count] = static_cast<sel_t>(rightRow);
        count += match;
    }
};

template <class LD, class RD, class PRED>
uint64 probeFirst(const JoinKeys& probe, const JoinKeys& build, const ProbeWalk& walk, uint64& probePos,
                  uint64& bucketPos, PairWriter& out, const PRED& pred) {
    const LD* probeValues = probe.values<LD>();
    const RD* buildValues = build.values<RD>();
    const uint8* probeValid = probe.valid.data();
    const uint8* buildValid = build.valid.data();
    for (uint64 r = probePos; r < probe.count; r++) {
        uint64 start = 0;
        uint64 end = build.count;
        bool candidates = probeValid[r] != 0;
        if (walk.directory != nullptr) {
            const uint64 bucket = walk.buckets[r];
            const uint64 entry = walk.directory[bucket];
            const uint64 mask = bloomMask16(walk.hashes[r]);
            candidates = candidates && ((entry >> BLOOM_SHIFT) & mask) == mask;
            start = bucket == 0 ? 0 : walk.directory[bucket - 1] & BUCKET_END_MASK;
            end = entry & BUCKET_END_MASK;
        }
        if (candidates) {
            for (uint64 j = start + bucketPos; j < end; j++) {
                if (out.full()) {
                    probePos = r;
                    bucketPos = j - start;
                    return out.count;
                }
                out.write(r, j, buildValid[j] != 0 && pred(probeValues[r], buildValues[j]));
            }
        }
        bucketPos = 0;
        probePos = r + 1;
    }
    return out.count;
}

template <class LD, class RD, class PRED>
uint64 nestedLoopFirst(const JoinKeys& left, const JoinKeys& right, uint64& leftPos, uint64& rightPos,
                       PairWriter& out, const PRED& pred) {
    const LD* leftValues = left.values<LD>();
    const RD* rightValues = right.values<RD>();
    const uint8* leftValid = left.valid.data();
    const uint8* rightValid = right.valid.data();
    for (uint64 r = rightPos; r < right.count; r++) {
        if (rightValid[r] != 0) {
            const RD& rightValue = rightValues[r];
            for (uint64 l = leftPos; l < left.count; l++) {
                if (out.full()) {
                    leftPos = l;
                    rightPos = r;
                    return out.count;
                }
                out.write(l, r, leftValid[l] != 0 && pred(leftValues[l], rightValue));
            }
        }
        leftPos = 0;
        rightPos = r + 1;
    }
    return out.count;
}

template <class LD, class RD, class PRED>
uint64 filterPairs(const JoinKeys& left, const JoinKeys& right, PairWriter& out, uint64 pairCount,
                   const PRED& pred) {
    const LD* leftValues = left.values<LD>();
    const RD* rightValues = right.values<RD>();
    const uint8* leftValid = left.valid.data();
    const uint8* rightValid = right.valid.data();
    // Pair i is read before the kept pairs, never more than i of them, overwrite it.
    for (uint64 i = 0; i < pairCount; i++) {
        const sel_t l = out.left[i];
        const sel_t r = out.right[i];
        out.write(l, r, leftValid[l] != 0 && rightValid[r] != 0 && pred(leftValues[l], rightValues[r]));
    }
    return out.count;
}

} // namespace join_loops

template <class OP>
uint64 JoinPairKernels<OP>::probeFirst(const JoinKeys& probe, const JoinKeys& build, const ProbeWalk& walk,
                                       uint64& probePos, uint64& bucketPos, SelectionVector& probeSel,
                                       SelectionVector& buildSel) {
    join_loops::PairWriter out{probeSel.data(), buildSel.data()};
    if (probePos >= probe.count) {
        return 0;
    }
    visitJoinComparison<OP>(probe.type, build.type, [&](auto leftTag, auto rightTag, const auto& pred) {
        join_loops::probeFirst<typename decltype(leftTag)::type, typename decltype(rightTag)::type>(
            probe, build, walk, probePos, bucketPos, out, pred);
    });
    return out.count;
}

template <class OP>
uint64 JoinPairKernels<OP>::nestedLoopFirst(const JoinKeys& left, const JoinKeys& right, uint64& leftPos,
                                            uint64& rightPos, SelectionVector& leftSel, SelectionVector& rightSel) {
    join_loops::PairWriter out{leftSel.data(), rightSel.data()};
    if (rightPos >= right.count) {
        return 0;
    }
    visitJoinComparison<OP>(left.type, right.type, [&](auto leftTag, auto rightTag, const auto& pred) {
        join_loops::nestedLoopFirst<typename decltype(leftTag)::type, typename decltype(rightTag)::type>(
            left, right, leftPos, rightPos, out, pred);
    });
    return out.count;
}

template <class OP>
uint64 JoinPairKernels<OP>::filterPairs(const JoinKeys& left, const JoinKeys& right, SelectionVector& leftSel,
                                        SelectionVector& rightSel, uint64 pairCount) {
    join_loops::PairWriter out{leftSel.data(), rightSel.data()};
    visitJoinComparison<OP>(left.type, right.type, [&](auto leftTag, auto rightTag, const auto& pred) {
        join_loops::filterPairs<typename decltype(leftTag)::type, typename decltype(rightTag)::type>(
            left, right, out, pairCount, pred);
    });
    return out.count;
}

} // namespace orvane
