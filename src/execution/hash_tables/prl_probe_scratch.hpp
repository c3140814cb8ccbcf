#pragma once

#include <vector>

#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "execution/hash_tables/packed_row_keys.hpp"

namespace orvane {

// Rows this far ahead in a probe pass have their slot prefetched.
inline constexpr uint64 PROBE_PREFETCH_DISTANCE = 64;

// The arrays of one probe pass, kept per thread and reused: sets are probed a chunk or a
// partition group at a time on the hot paths, where fresh arrays per call cost about as much as
// probing a small group. The probe loop calls nothing that probes again on the same thread.
struct ProbeScratch {
    std::vector<uint64> positions;
    std::vector<uint64> salts;
    std::vector<sel_t> pending;
    std::vector<sel_t> nextPending;
    std::vector<sel_t> created;
    std::vector<sel_t> candidates;
    std::vector<uint8> misfit;

    static ProbeScratch& forRows(uint64 rows) {
        thread_local ProbeScratch scratch;
        if (scratch.positions.size() < rows) {
            // salts hold the packed keys of a table in packed form, up to two words a row.
            scratch.positions.resize(rows);
            scratch.salts.resize(rows * PackedRowKeys::MAX_WORDS);
            scratch.misfit.resize(rows);
            for (auto* array : {&scratch.pending, &scratch.nextPending, &scratch.created, &scratch.candidates}) {
                array->resize(rows);
            }
        }
        return scratch;
    }
};

} // namespace orvane
