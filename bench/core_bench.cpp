// Hashing and copying of about a million rows, one chunk-sized vector at a time as the
// operators do; throughput is reported as rows per second.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/data_chunk.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"

using namespace orvane;

namespace {

constexpr uint64 CHUNKS = 1024;
constexpr uint64 ROWS = CHUNKS * STANDARD_VECTOR_SIZE;

// A full FLAT column of random values; STRING values mix inline and heap lengths. Every
// 16th row is NULL when withNulls is set.
Vector randomColumn(PhysicalType type, bool withNulls) {
    std::mt19937_64 random(42);
    Vector column(LogicalType(type, physicalTypeToLogicalType(type)));
    for (uint64 row = 0; row < STANDARD_VECTOR_SIZE; row++) {
        if (withNulls && row % 16 == 0) {
            column.setValue(row, Value::null());
        } else if (type == PhysicalType::STRING) {
            column.setValue(row, Value(std::string(4 + random() % 20, static_cast<char>('a' + random() % 26))));
        } else if (type == PhysicalType::DOUBLE) {
            column.setValue(row, Value(static_cast<double>(random() % 1000000) / 7.0));
        } else {
            column.setValue(row, Value(static_cast<int64>(random())));
        }
    }
    return column;
}

void reportRows(benchmark::State& state) { state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ROWS)); }

void hashColumn(benchmark::State& state, PhysicalType type) {
    Vector column = randomColumn(type, state.range(0) != 0);
    Vector hashes(LogicalType(LogicalTypeId::HASH));
    for (auto _ : state) {
        for (uint64 chunk = 0; chunk < CHUNKS; chunk++) {
            VectorOperations::hash(column, hashes, STANDARD_VECTOR_SIZE);
        }
        benchmark::DoNotOptimize(hashes.getData());
    }
    reportRows(state);
}

void BM_HashBigint(benchmark::State& state) { hashColumn(state, PhysicalType::BIGINT); }
void BM_HashDouble(benchmark::State& state) { hashColumn(state, PhysicalType::DOUBLE); }
void BM_HashString(benchmark::State& state) { hashColumn(state, PhysicalType::STRING); }

// Row hashes of a chunk of a BIGINT and a STRING key column.
void BM_HashChunkOfTwoKeys(benchmark::State& state) {
    DataChunk chunk;
    chunk.initializeEmpty(std::vector<LogicalType>{LogicalType(LogicalTypeId::BIGINT), LogicalType(LogicalTypeId::STRING)});
    Vector numbers = randomColumn(PhysicalType::BIGINT, false);
    Vector texts = randomColumn(PhysicalType::STRING, false);
    chunk.columns[0].reference(numbers);
    chunk.columns[1].reference(texts);
    chunk.count = STANDARD_VECTOR_SIZE;
    Vector hashes(LogicalType(LogicalTypeId::HASH));
    for (auto _ : state) {
        for (uint64 i = 0; i < CHUNKS; i++) {
            chunk.hash(hashes);
        }
        benchmark::DoNotOptimize(hashes.getData());
    }
    reportRows(state);
}

void copyColumn(benchmark::State& state, PhysicalType type, bool dictionary) {
    Vector column = randomColumn(type, state.range(0) != 0);
    if (dictionary) {
        SelectionVector reversed(STANDARD_VECTOR_SIZE);
        for (uint64 i = 0; i < STANDARD_VECTOR_SIZE; i++) {
            reversed.setIndex(i, STANDARD_VECTOR_SIZE - 1 - i);
        }
        column.slice(reversed, STANDARD_VECTOR_SIZE);
    }
    Vector target(column.getType());
    for (auto _ : state) {
        for (uint64 chunk = 0; chunk < CHUNKS; chunk++) {
            // A fresh target per chunk, as a chunk being filled has; strings go to its heap.
            if (type == PhysicalType::STRING) {
                target.initialize();
            }
            VectorOperations::copy(column, target, STANDARD_VECTOR_SIZE, 0, 0);
        }
        benchmark::DoNotOptimize(target.getData());
    }
    reportRows(state);
}

void BM_CopyBigint(benchmark::State& state) { copyColumn(state, PhysicalType::BIGINT, false); }
void BM_CopyBigintDictionary(benchmark::State& state) { copyColumn(state, PhysicalType::BIGINT, true); }
void BM_CopyString(benchmark::State& state) { copyColumn(state, PhysicalType::STRING, false); }

} // namespace

// The argument says whether every 16th row is NULL.
BENCHMARK(BM_HashBigint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashDouble)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashString)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashChunkOfTwoKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBigint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBigintDictionary)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyString)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
