#include "execution/operators/partitioned_agg_thread_states.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "core/run_on_threads.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"

namespace orvane {

namespace {

// Below this many held groups and rows the flush runs on the calling thread: starting
// threads costs more.
constexpr uint64 PARALLEL_FLUSH_ROWS = 65536;

std::atomic<uint64> nextStatesId{1};

// The states this thread met last, by the id of their set: a thread alternates between the
// builds of the few rules that run together.
struct KnownState {
    uint64 owner = 0;
    PartitionedAggThreadState* state = nullptr;
};
constexpr uint64 KNOWN_STATES = 4;
thread_local std::array<KnownState, KNOWN_STATES> known;
thread_local uint64 nextKnown = 0;

uint64 heldRows(const PartitionedAggThreadState& state) {
    return (state.staging ? state.staging->bufferedRows() : 0) + (state.localTable ? state.localTable->getSize() : 0);
}

void flushLocalTable(PartitionedAggThreadState& state, PartitionedAggHT& table) {
    if (state.localTable) {
        table.mergeLocal(std::move(state.localTable));
    }
    state.absorbedRows = 0;
}

} // namespace

PartitionedAggThreadStates::PartitionedAggThreadStates() : id(nextStatesId.fetch_add(1)) {}

PartitionedAggThreadState& PartitionedAggThreadStates::forThisThread() {
    for (const KnownState& entry : known) {
        if (entry.owner == id) {
            return *entry.state;
        }
    }
    PartitionedAggThreadState* state;
    {
        std::lock_guard<std::mutex> guard(mutex);
        states.push_back(std::make_unique<PartitionedAggThreadState>());
        state = states.back().get();
    }
    known[nextKnown++ % KNOWN_STATES] = KnownState{id, state};
    return *state;
}

void PartitionedAggThreadStates::flushInto(PartitionedAggHT& table) {
    std::lock_guard<std::mutex> guard(mutex);
    uint64 held = 0;
    uint64 localGroups = 0;
    bool routed = false;
    for (const auto& state : states) {
        held += heldRows(*state);
        localGroups += state->localTable ? state->localTable->getSize() : 0;
        routed = routed || state->staging != nullptr;
    }
    if (!routed && table.getSize() == 0) {
        // Every group is in a thread's table: their sizes bound the groups better than the
        // planner's guess, which counts input rows.
        table.limitEstimatedGroups(localGroups);
    }
    const uint64 threads =
        held < PARALLEL_FLUSH_ROWS ? 1 : std::min<uint64>(states.size(), std::thread::hardware_concurrency());
    if (threads <= 1) {
        for (const auto& state : states) {
            if (state->staging) {
                state->staging->flush();
            }
            flushLocalTable(*state, table);
        }
        return;
    }
    // Staged rows by partition, each thread its own partitions of every state, so that no two
    // threads wait for one mutex; then the thread tables, which spread over all partitions.
    runOnThreads(threads, [&](uint64 t) {
        for (const auto& state : states) {
            if (state->staging) {
                state->staging->flushPartitions(t, threads);
            }
        }
    });
    runOnThreads(threads, [&](uint64 t) {
        for (uint64 s = t; s < states.size(); s += threads) {
            flushLocalTable(*states[s], table);
        }
    });
}

} // namespace orvane
