#include <algorithm>
#include <cstring>

#include "core/data_chunk.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "execution/hash_tables/join_row_cells.hpp"
#include "execution/hash_tables/row_layout_join_hash_table.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "execution/rows/row_operations.hpp"

// Pair generation and the existence test over a finalized join table. Probes run in many
// tasks at once: everything a call changes is the caller's (positions, selections, result).

namespace orvane {

namespace {

// Probe rows whose chains are looked up together.
constexpr uint64 PROBE_WINDOW = 256;

// Walks the chains of the probe rows from probeRow on, looking up a window of chain heads at a
// time, and calls visit(row, probeRow) for each chain row while the output has room
// (pairs < STANDARD_VECTOR_SIZE). A probe row for which skip(probeRow) holds meets no row.
// chainOffset holds the address of the next chain row of probeRow, 0 before its chain was
// looked up; both are left where the next call resumes.
template <class Skip, class Visit>
void walkChains(const JoinChainDirectory& directory, const VectorData& hashData, uint64 n, uint64& probeRow,
                uint64& chainOffset, const uint64& pairs, Skip&& skip, Visit&& visit) {
    const auto* hashValues = reinterpret_cast<const uint64*>(hashData.data);
    data_ptr_t heads[PROBE_WINDOW];
    while (probeRow < n && pairs < STANDARD_VECTOR_SIZE) {
        const uint64 windowStart = probeRow;
        const uint64 windowEnd = std::min(n, probeRow + PROBE_WINDOW);
        directory.heads(hashValues, *hashData.sel, windowStart, windowEnd, heads);
        while (probeRow < windowEnd && pairs < STANDARD_VECTOR_SIZE) {
            data_ptr_t row =
                chainOffset == 0 ? heads[probeRow - windowStart] : reinterpret_cast<data_ptr_t>(chainOffset);
            if (row != nullptr && skip(probeRow)) {
                row = nullptr;
            }
            for (; row != nullptr && pairs < STANDARD_VECTOR_SIZE; row = directory.next(row)) {
                visit(row, probeRow);
            }
            if (row == nullptr) {
                chainOffset = 0;
                probeRow++;
            } else {
                chainOffset = reinterpret_cast<uint64>(row);
            }
        }
    }
}

} // namespace

void RowLayoutJoinHashTable::probe(uint64& probeRow, uint64& chainOffset, DataChunk& probeKeys, Vector& hashes,
                                   SelectionVector& probeSelection, SelectionVector& pairSelection,
                                   DataChunk& result) {
    result.destroy();
    result.initializeEmpty(payloadTypes);
    result.count = 0;
    const uint64 n = probeKeys.count;
    if (probeRow >= n) {
        return;
    }
    // Fresh payload vectors on every call: the chunks handed on earlier may still be held downstream.
    for (Vector& column : result.columns) {
        column.initialize(false, STANDARD_VECTOR_SIZE);
    }
    VectorData hashData;
    hashes.orrify(n, hashData);
    if (probesFixedWidth(probeKeys)) {
        probeFixedWidth(probeRow, chainOffset, probeKeys, hashData, probeSelection, result);
    } else {
        probeCandidates(probeRow, chainOffset, probeKeys, hashData, probeSelection, pairSelection, result);
    }
}

bool RowLayoutJoinHashTable::probesFixedWidth(const DataChunk& probeKeys) const {
    if (!fixedWidth) {
        return false;
    }
    for (uint64 k = 0; k < keyCount(); k++) {
        if (probeKeys.columns[k].getType() != layout.types[k]) {
            return false;
        }
    }
    return true;
}

void RowLayoutJoinHashTable::probeFixedWidth(uint64& probeRow, uint64& chainOffset, DataChunk& probeKeys,
                                             const VectorData& hashData, SelectionVector& probeSelection,
                                             DataChunk& result) {
    const uint64 n = probeKeys.count;
    std::unique_ptr<VectorData[]> keyData = probeKeys.orrify();
    // Whether probe row i has a NULL key: such a row pairs with nothing.
    auto hasNullKey = [&](uint64 i) {
        for (uint64 k = 0; k < keyCount(); k++) {
            const VectorData& data = keyData[k];
            if (data.validity != nullptr && !data.validity->rowIsValid(data.sel->getIndex(i))) {
                return true;
            }
        }
        return false;
    };
    auto keysEqual = [&](const_data_ptr_t row, uint64 i) {
        for (const FixedCell& key : fixedKeys) {
            const VectorData& data = keyData[key.column];
            const_data_ptr_t value = data.data + data.sel->getIndex(i) * key.width;
            if (!cellsEqual(row + key.offset, value, key.width) || !layout.rowIsValid(row, key.column)) {
                return false;
            }
        }
        return true;
    };
    uint64 pairs = 0;
    auto emit = [&](const_data_ptr_t row, uint64 i) {
        probeSelection.setIndex(pairs, i);
        for (uint64 p = 0; p < fixedPayloads.size(); p++) {
            const FixedCell& payload = fixedPayloads[p];
            Vector& into = result.columns[p];
            copyCell(into.getData() + pairs * payload.width, row + payload.offset, payload.width);
            if (!layout.rowIsValid(row, payload.column)) {
                into.setInvalid(pairs);
            }
        }
        pairs++;
    };
    // Every chain row is compared and its payloads copied in one visit, right after the
    // window's heads brought it in.
    walkChains(directory, hashData, n, probeRow, chainOffset, pairs, hasNullKey, [&](data_ptr_t row, uint64 probe) {
        if (keysEqual(row, probe)) {
            emit(row, probe);
        }
    });
    result.count = pairs;
}

void RowLayoutJoinHashTable::probeCandidates(uint64& probeRow, uint64& chainOffset, DataChunk& probeKeys,
                                             const VectorData& hashData, SelectionVector& probeSelection,
                                             SelectionVector& pairSelection, DataChunk& result) {
    const uint64 n = probeKeys.count;
    Vector candidates(addressType());
    auto* candidateRows = reinterpret_cast<data_ptr_t*>(candidates.getData());
    uint64 pairs = 0;
    // Candidates are compared after the walk, all at once.
    walkChains(
        directory, hashData, n, probeRow, chainOffset, pairs, [](uint64) { return false; },
        [&](data_ptr_t row, uint64 probe) {
            probeSelection.setIndex(pairs, probe);
            pairSelection.setIndex(pairs, pairs);
            candidateRows[pairs] = row;
            pairs++;
        });
    if (pairs == 0) {
        return;
    }
    std::unique_ptr<VectorData[]> keyData = probeKeys.orrify();
    uint64 unused = 0;
    const uint64 matched = RowOperations::equal(probeKeys, keyData.get(), layout, candidates, probeSelection,
                                                pairSelection, pairs, nullptr, unused);
    const SelectionVector identity;
    for (uint64 p = 0; p < payloadTypes.size(); p++) {
        const uint64 column = keyCount() + p;
        RowOperations::gather(candidates, pairSelection, result.columns[p], identity, matched, layout.offsets[column],
                              column);
    }
    result.count = matched;
}

void RowLayoutJoinHashTable::match(DataChunk& probeKeys, Vector& hashes, SelectionVector& matchSelection,
                                   uint64& matchCount, SelectionVector& noMatchSelection, uint64& noMatchCount) {
    const uint64 n = probeKeys.count;
    if (n == 0) {
        return;
    }
    VectorData hashData;
    hashes.orrify(n, hashData);
    const auto* hashValues = reinterpret_cast<const uint64*>(hashData.data);
    Vector candidateRows(addressType(), std::max(n, STANDARD_VECTOR_SIZE));
    auto* rows = reinterpret_cast<data_ptr_t*>(candidateRows.getData());
    SelectionVector candidates(n);
    SelectionVector failed(n);
    uint64 candidateCount = 0;
    directory.heads(hashValues, *hashData.sel, 0, n, rows);
    for (uint64 i = 0; i < n; i++) {
        if (rows[i] == nullptr) {
            noMatchSelection.setIndex(noMatchCount++, i);
        } else {
            candidates.setIndex(candidateCount++, i);
        }
    }
    std::unique_ptr<VectorData[]> keyData = probeKeys.orrify();
    // Each round compares every pending row with its current chain row; a row that fails moves
    // on along its chain.
    while (candidateCount > 0) {
        uint64 failedCount = 0;
        const uint64 matched = RowOperations::equal(probeKeys, keyData.get(), layout, candidateRows, candidates,
                                                    candidateCount, &failed, failedCount);
        for (uint64 j = 0; j < matched; j++) {
            matchSelection.setIndex(matchCount++, candidates.getIndex(j));
        }
        candidateCount = 0;
        for (uint64 j = 0; j < failedCount; j++) {
            const uint64 i = failed.getIndex(j);
            rows[i] = directory.next(rows[i]);
            if (rows[i] == nullptr) {
                noMatchSelection.setIndex(noMatchCount++, i);
            } else {
                candidates.setIndex(candidateCount++, i);
            }
        }
    }
}

} // namespace orvane
