#include <vector>

#include "core/vector_data.hpp"
#include "execution/hash_tables/join_hash_table.hpp"

namespace orvane {

// Pair generation over a finished table. Probes run in many tasks at once: everything a call
// changes is the caller's (positions, selections) or its own thread's scratch keys.

namespace {

// The probe rows' key hashes and buckets as flat arrays.
struct ProbeRows {
    std::vector<uint64> hashes;
    std::vector<uint64> buckets;
};

ProbeRows& probeRowsScratch() {
    thread_local ProbeRows rows;
    return rows;
}

JoinKeys& probeKeysScratch() {
    thread_local JoinKeys keys;
    return keys;
}

} // namespace

uint64 JoinHashTable::probe(uint64& probePos, uint64& bucketPos, DataChunk& probeChunk, Vector& hashes,
                            SelectionVector& probeSel, SelectionVector& buildSel,
                            const std::vector<JoinCondition>& conditions, bool bucketed) const {
    const uint64 n = probeChunk.count;
    if (probePos >= n || bucketPos >= data.count) {
        probePos = n;
        return 0;
    }
    ProbeWalk walk;
    if (bucketed) {
        ProbeRows& rows = probeRowsScratch();
        rows.hashes.resize(n);
        rows.buckets.resize(n);
        VectorData view;
        hashes.orrify(n, view);
        const auto* hashValues = reinterpret_cast<const uint64*>(view.data);
        // Rows before probePos were paired by earlier calls on this chunk.
        for (uint64 row = probePos; row < n; row++) {
            rows.hashes[row] = hashValues[view.sel->getIndex(row)];
            rows.buckets[row] = rows.hashes[row] & (buckets - 1);
        }
        walk = {directory.get(), rows.hashes.data(), rows.buckets.data()};
    }
    const JoinCondition& first = conditions[0];
    uint64 pairs = probeFirst(probeChunk.columns[first.probeColumn], first.buildColumn, walk, n, probePos, bucketPos,
                              probeSel, buildSel, first.binop);
    for (uint64 k = 1; k < conditions.size() && pairs > 0; k++) {
        const JoinCondition& next = conditions[k];
        pairs = probeNext(probeChunk.columns[next.probeColumn], next.buildColumn, n, probeSel, buildSel, pairs,
                          next.binop);
    }
    return pairs;
}

uint64 JoinHashTable::probeFirst(Vector& probeKey, uint64 buildColumn, const ProbeWalk& walk, uint64 probeCount,
                                 uint64& probePos, uint64& bucketPos, SelectionVector& probeSel,
                                 SelectionVector& buildSel, Binop binop) const {
    return withJoinComparison(binop, [&](auto op) {
        if (probePos >= probeCount) {
            return uint64(0);
        }
        const JoinKeys& build = buildKeys(buildColumn);
        JoinKeys& probeKeys = probeKeysScratch();
        widenJoinKeys(probeKey, probeCount, probeKeys);
        return JoinPairKernels<decltype(op)>::probeFirst(probeKeys, build, walk, probePos, bucketPos, probeSel,
                                                         buildSel);
    });
}

uint64 JoinHashTable::probeNext(Vector& probeKey, uint64 buildColumn, uint64 probeCount, SelectionVector& probeSel,
                                SelectionVector& buildSel, uint64 pairCount, Binop binop) const {
    return withJoinComparison(binop, [&](auto op) {
        const JoinKeys& build = buildKeys(buildColumn);
        JoinKeys& probeKeys = probeKeysScratch();
        widenJoinKeys(probeKey, probeCount, probeKeys);
        return JoinPairKernels<decltype(op)>::filterPairs(probeKeys, build, probeSel, buildSel, pairCount);
    });
}

} // namespace orvane
