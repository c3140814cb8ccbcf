#pragma once

#include "core/error_handler.hpp"
#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "core/types.hpp"
#include "operations/comparison/comparison_operators.hpp"
#include "operations/join_pairs/join_keys.hpp"
#include "operations/join_pairs/join_pair_messages.hpp"

namespace orvane {

// The pair kernels of the joins. A pair is (left row, right row): for the hash join a probe
// row and a row of the table, for the nested loop an input row and a build-chunk row. The
// first condition generates candidate pairs, at most JOIN_BATCH_PAIRS per call, and leaves
// the positions from which the next call resumes; each further condition filters the pairs
// in place. A NULL key never pairs, in any condition: NULL is equal, unequal and ordered to
// nothing.

inline constexpr uint64 JOIN_BATCH_PAIRS = STANDARD_VECTOR_SIZE;
// A directory entry: the bucket's end offset in bits 0 to 47, its bloom bits in 48 to 63.
inline constexpr uint64 BUCKET_END_MASK = (uint64(1) << 48) - 1;
inline constexpr uint64 BLOOM_SHIFT = 48;

// The four bloom bits a hash sets in a bucket's 16-bit filter.
uint64 bloomMask16(uint64 hash);

// The candidates of each probe row of a first condition: the rows of its own bucket, when
// the table's directory is given and every pair the conditions keep has equal keys, else
// every row of the table.
struct ProbeWalk {
    const uint64* directory = nullptr;
    // Per probe row, flat: its key hash and its bucket.
    const uint64* hashes = nullptr;
    const uint64* buckets = nullptr;
};

template <class OP>
struct JoinPairKernels {
    // Probe rows from probePos on, each against its candidates from bucketPos on (a position
    // inside the bucket, or inside the table for a whole-table walk).
    static uint64 probeFirst(const JoinKeys& probe, const JoinKeys& build, const ProbeWalk& walk, uint64& probePos,
                             uint64& bucketPos, SelectionVector& probeSel, SelectionVector& buildSel);
    // Right rows from rightPos on, outer; left rows from leftPos on, inner: pairs come ordered
    // by right row, then left row.
    static uint64 nestedLoopFirst(const JoinKeys& left, const JoinKeys& right, uint64& leftPos, uint64& rightPos,
                                  SelectionVector& leftSel, SelectionVector& rightSel);
    // Keeps the pairs whose keys satisfy OP, moved to the front in their order; their number.
    static uint64 filterPairs(const JoinKeys& left, const JoinKeys& right, SelectionVector& leftSel,
                              SelectionVector& rightSel, uint64 pairCount);
};

// Calls fn with the comparison of a join condition's Binop (left value OP right value).
template <class F>
uint64 withJoinComparison(Binop binop, F&& fn) {
    switch (binop) {
    case Binop::EQUAL: return fn(EqualsOp{});
    case Binop::UNEQUAL: return fn(NotEqualsOp{});
    case Binop::LESS: return fn(LessThanOp{});
    case Binop::GREATER: return fn(GreaterThanOp{});
    case Binop::LESS_OR_EQUAL: return fn(LessThanEqualsOp{});
    case Binop::GREATER_OR_EQUAL: return fn(GreaterThanEqualsOp{});
    default: ErrorHandler::errorNotImplemented(JOIN_COMPARISON_UNSUPPORTED);
    }
}

} // namespace orvane
