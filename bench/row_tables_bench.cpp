// The row hash tables under the load of a recursive evaluation: 10 million rows of two BIGINT
// columns (about half of them repeated) inserted into a partitioned distinct table by 1, 4 and
// 15 threads at once, and 10 million rows built into and probed against a join table. Each
// figure is rows per second over all threads, and per thread.

#include <benchmark/benchmark.h>

#include <atomic>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "core/allocator.hpp"
#include "core/data_chunk.hpp"
#include "core/vector.hpp"
#include "engine/storage/buffer_manager.hpp"
#include "engine/storage/in_memory_block_manager.hpp"
#include "engine/storage/local_file_system.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/hash_tables/row_layout_join_hash_table.hpp"
#include "execution/hash_tables/row_table_types.hpp"

using namespace orvane;

namespace {

constexpr uint64 ROWS = 10'000'000;
constexpr uint64 CHUNKS = (ROWS + STANDARD_VECTOR_SIZE - 1) / STANDARD_VECTOR_SIZE;
// Row i is drawn from this many distinct pairs, so that about half the rows repeat one.
constexpr uint64 DISTINCT_PAIRS = 6'000'000;
// Pairs join nodes of a graph of this many nodes: a key has about two rows.
constexpr uint64 NODES = 5'000'000;

uint64 mix(uint64 value) {
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

std::vector<LogicalType> pairTypes() { return {LogicalType(LogicalTypeId::BIGINT), LogicalType(LogicalTypeId::BIGINT)}; }

struct Buffers {
    Buffers() : bufferManager(fileSystem, allocator, blockManager, "", std::numeric_limits<uint64>::max()) {}

    LocalFileSystem fileSystem;
    Allocator allocator;
    InMemoryBlockManager blockManager;
    BufferManager bufferManager;
};

// The input, made once: chunks of (source, target) pairs.
const std::vector<std::unique_ptr<DataChunk>>& pairChunks() {
    static const std::vector<std::unique_ptr<DataChunk>> chunks = [] {
        std::vector<std::unique_ptr<DataChunk>> made;
        std::mt19937_64 random(2024);
        for (uint64 c = 0; c < CHUNKS; c++) {
            auto chunk = std::make_unique<DataChunk>();
            chunk->initialize(pairTypes());
            const uint64 rows = std::min(STANDARD_VECTOR_SIZE, ROWS - c * STANDARD_VECTOR_SIZE);
            auto* sources = reinterpret_cast<int64*>(chunk->columns[0].getData());
            auto* targets = reinterpret_cast<int64*>(chunk->columns[1].getData());
            for (uint64 i = 0; i < rows; i++) {
                const uint64 pair = random() % DISTINCT_PAIRS;
                sources[i] = int64(mix(pair) % NODES);
                targets[i] = int64(mix(pair + DISTINCT_PAIRS) % NODES);
            }
            chunk->count = rows;
            made.push_back(std::move(chunk));
        }
        return made;
    }();
    return chunks;
}

// Runs work(chunk) over every input chunk on `threads` threads, each taking the next chunk.
template <class WORK>
void onThreads(uint64 threads, WORK work) {
    std::atomic<uint64> next = 0;
    std::vector<std::thread> workers;
    for (uint64 t = 0; t < threads; t++) {
        workers.emplace_back([&] {
            for (uint64 c = next++; c < CHUNKS; c = next++) {
                work(*pairChunks()[c]);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

void reportRows(benchmark::State& state, uint64 threads) {
    state.counters["rows_per_second"] =
        benchmark::Counter(double(ROWS) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows_per_second_per_thread"] =
        benchmark::Counter(double(ROWS) * double(state.iterations()) / double(threads), benchmark::Counter::kIsRate);
}

// Args: threads, partitions.
void distinctInsert(benchmark::State& state) {
    const uint64 threads = state.range(0);
    const uint64 partitions = state.range(1);
    pairChunks();
    uint64 stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto buffers = std::make_unique<Buffers>();
        auto table = std::make_unique<PartitionedPRLHashTable>(buffers->bufferManager, pairTypes(), partitions);
        state.ResumeTiming();
        onThreads(threads, [&](DataChunk& chunk) { table->addChunk(chunk); });
        state.PauseTiming();
        stored = table->getSize();
        table.reset();
        buffers.reset();
        state.ResumeTiming();
    }
    state.counters["stored_rows"] = double(stored);
    reportRows(state, threads);
}

std::unique_ptr<RowLayoutJoinHashTable> newJoinTable(BufferManager& bufferManager) {
    return std::make_unique<RowLayoutJoinHashTable>(bufferManager, pairTypes(), std::vector<uint64>{0},
                                                    std::vector<uint64>{1}, 16384, true);
}

// Arg: threads. Adds every row, then finalizes.
void joinBuild(benchmark::State& state) {
    const uint64 threads = state.range(0);
    pairChunks();
    for (auto _ : state) {
        state.PauseTiming();
        auto buffers = std::make_unique<Buffers>();
        auto table = newJoinTable(buffers->bufferManager);
        state.ResumeTiming();
        onThreads(threads, [&](DataChunk& chunk) { table->addChunk(chunk); });
        table->finalize(threads);
        state.PauseTiming();
        table.reset();
        buffers.reset();
        state.ResumeTiming();
    }
    reportRows(state, threads);
}

// Arg: threads. Probes every row's target against a table keyed by sources, as a step of a
// transitive closure does: each probe row finds about two stored rows.
void joinProbe(benchmark::State& state) {
    const uint64 threads = state.range(0);
    Buffers buffers;
    auto table = newJoinTable(buffers.bufferManager);
    onThreads(std::thread::hardware_concurrency(), [&](DataChunk& chunk) { table->addChunk(chunk); });
    table->finalize(std::thread::hardware_concurrency());
    std::atomic<uint64> pairs = 0;
    for (auto _ : state) {
        onThreads(threads, [&](DataChunk& chunk) {
            DataChunk keys;
            keys.initAndReference(chunk, {1});
            Vector hashes(hashType());
            PRLHashTable::hashChunk(keys, hashes);
            SelectionVector probeSelection(STANDARD_VECTOR_SIZE);
            SelectionVector pairSelection(STANDARD_VECTOR_SIZE);
            DataChunk result;
            uint64 probeRow = 0;
            uint64 chainOffset = 0;
            uint64 found = 0;
            while (probeRow < keys.count) {
                table->probe(probeRow, chainOffset, keys, hashes, probeSelection, pairSelection, result);
                found += result.count;
            }
            pairs += found;
        });
    }
    state.counters["pairs_per_iteration"] = double(pairs) / double(state.iterations());
    reportRows(state, threads);
}

} // namespace

BENCHMARK(distinctInsert)
    ->ArgNames({"threads", "partitions"})
    ->ArgsProduct({{1, 4, 15}, {4, 64}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(joinBuild)->ArgName("threads")->Arg(1)->Arg(4)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(joinProbe)->ArgName("threads")->Arg(1)->Arg(4)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
