#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/selection_vector.hpp"
#include "execution/hash_tables/join_hash_table.hpp"
#include "execution/operators/join_key_conversion.hpp"

namespace orvane::join_test {

using Pair = std::pair<uint64, uint64>;

// A table over the chunks, built as the build rules build it: every chunk sunk with the hash of
// its key columns, the directory, every bucket, then the bookkeeping dropped.
inline void buildTable(JoinHashTable& table, std::vector<DataChunk>& chunks) {
    for (DataChunk& chunk : chunks) {
        Vector hashes(LogicalType(LogicalTypeId::HASH), std::max(chunk.count, STANDARD_VECTOR_SIZE));
        chunk.hash(hashes, table.getKeys());
        table.addDataChunkSel(hashes, chunk);
    }
    table.initDirectory();
    table.build(0, table.getBuckets() - 1);
    table.clearStats();
    table.setReady();
}

// The hashes a probe computes: the probe key columns brought to the stored key types first.
inline Vector probeHashes(JoinHashTable& table, DataChunk& probe, const std::vector<uint64>& probeKeys) {
    DataChunk keyChunk;
    keyChunk.initAndReference(probe, probeKeys);
    keyChunk.count = probe.count;
    for (uint64 i = 0; i < probeKeys.size(); i++) {
        const LogicalType& stored = table.getDataChunk().columns[table.getKeys()[i]].getType();
        if (keyChunk.columns[i].getType() != stored) {
            convertJoinKey(keyChunk.columns[i], stored, probe.count);
        }
    }
    Vector hashes(LogicalType(LogicalTypeId::HASH), std::max(probe.count, STANDARD_VECTOR_SIZE));
    keyChunk.hash(hashes);
    return hashes;
}

// Calls probe until the probe chunk is done; the pairs of every call, and each call's count.
struct ProbeRun {
    std::vector<Pair> pairs;
    std::vector<uint64> batches;
};

inline ProbeRun probeAll(JoinHashTable& table, DataChunk& probe, Vector& hashes,
                         const std::vector<JoinCondition>& conditions, bool bucketed) {
    ProbeRun run;
    uint64 probePos = 0;
    uint64 bucketPos = 0;
    while (probePos < probe.count) {
        SelectionVector probeSel(STANDARD_VECTOR_SIZE);
        SelectionVector buildSel(STANDARD_VECTOR_SIZE);
        const uint64 n = table.probe(probePos, bucketPos, probe, hashes, probeSel, buildSel, conditions, bucketed);
        run.batches.push_back(n);
        for (uint64 i = 0; i < n; i++) {
            run.pairs.emplace_back(probeSel.getIndex(i), buildSel.getIndex(i));
        }
    }
    return run;
}

} // namespace orvane::join_test
