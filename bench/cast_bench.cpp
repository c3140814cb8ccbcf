#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/orva_string.hpp"
#include "core/selection_vector.hpp"
#include "core/string_vector.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"

// Cast kernels over one vector of 1024 rows: rows per second, and heap allocations per row
// made inside the cast call itself (expected 0; text results place long texts in the
// result's string heap, whose chunks hold many rows).

namespace {

std::atomic<orvane::uint64> allocationCount{0};

} // namespace

// Kept out of line: inlined, the compiler takes the free inside delete for a mismatched
// release of memory that came from new.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace orvane {
namespace {

constexpr uint64 ROWS = STANDARD_VECTOR_SIZE;

template <class T, class MAKE>
Vector filledVector(const LogicalType& type, MAKE&& make) {
    Vector vector(type, ROWS);
    auto* data = reinterpret_cast<T*>(vector.getData());
    std::mt19937_64 random(42);
    for (uint64 row = 0; row < ROWS; row++) {
        data[row] = make(random);
    }
    return vector;
}

Vector textsOf(const std::vector<std::string>& texts) {
    Vector vector(LogicalType(LogicalTypeId::STRING), ROWS);
    auto* data = reinterpret_cast<OrvaString*>(vector.getData());
    for (uint64 row = 0; row < ROWS; row++) {
        data[row] = StringVector::addString(vector, texts[row % texts.size()]);
    }
    return vector;
}

// Casts source into a fresh result of the target type per iteration; only the cast is timed
// apart from building the result, which is small beside 1024 conversions.
void runCast(benchmark::State& state, Vector& source, const LogicalType& target) {
    uint64 allocations = 0;
    for (auto _ : state) {
        Vector result(target, ROWS);
        const uint64 before = allocationCount.load(std::memory_order_relaxed);
        VectorOperations::cast(source, result, ROWS);
        allocations += allocationCount.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(result.getData());
    }
    const auto rows = static_cast<double>(state.iterations() * ROWS);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ROWS));
    state.counters["allocations_per_row"] = static_cast<double>(allocations) / rows;
}

void integerToBigint(benchmark::State& state) {
    Vector source = filledVector<int32>(LogicalTypeId::INTEGER, [](auto& r) { return static_cast<int32>(r()); });
    runCast(state, source, LogicalTypeId::BIGINT);
}

void bigintToIntegerRangeTested(benchmark::State& state) {
    Vector source = filledVector<int64>(LogicalTypeId::BIGINT, [](auto& r) { return static_cast<int64>(r() % 1000000); });
    runCast(state, source, LogicalTypeId::INTEGER);
}

void doubleToInteger(benchmark::State& state) {
    Vector source = filledVector<double>(LogicalTypeId::DOUBLE, [](auto& r) { return static_cast<double>(r() % 1000000) / 7; });
    runCast(state, source, LogicalTypeId::INTEGER);
}

void doubleToBigint(benchmark::State& state) {
    Vector source = filledVector<double>(LogicalTypeId::DOUBLE, [](auto& r) { return static_cast<double>(r() % 1000000) / 7; });
    runCast(state, source, LogicalTypeId::BIGINT);
}

void decimalRescale(benchmark::State& state) {
    Vector source = filledVector<int64>(LogicalType::createDecimal(18, 4),
                                        [](auto& r) { return static_cast<int64>(r() % 100000000000ULL); });
    runCast(state, source, LogicalType::createDecimal(12, 2));
}

void bigintToText(benchmark::State& state) {
    Vector source = filledVector<int64>(LogicalTypeId::BIGINT, [](auto& r) { return static_cast<int64>(r()); });
    runCast(state, source, LogicalTypeId::STRING);
}

void doubleToText(benchmark::State& state) {
    Vector source = filledVector<double>(LogicalTypeId::DOUBLE, [](auto& r) { return static_cast<double>(r() % 100000000) / 1000; });
    runCast(state, source, LogicalTypeId::STRING);
}

void timestampToText(benchmark::State& state) {
    Vector source = filledVector<int64>(LogicalTypeId::TIMESTAMP, [](auto& r) { return static_cast<int64>(r() % 4000000000000000ULL); });
    runCast(state, source, LogicalTypeId::STRING);
}

void textToInteger(benchmark::State& state) {
    Vector source = textsOf({"42", "-17", "  123456 ", "2147483647", "9"});
    runCast(state, source, LogicalTypeId::INTEGER);
}

void textToDouble(benchmark::State& state) {
    Vector source = textsOf({"1.5", "-2.25e3", "3.14159265358979", "0.1", "12345678.9"});
    runCast(state, source, LogicalTypeId::DOUBLE);
}

void textToDate(benchmark::State& state) {
    Vector source = textsOf({"2020-01-01", "1999-12-31", "1970-01-01", "2024-02-29"});
    runCast(state, source, LogicalTypeId::DATE);
}

void dictionaryToText(benchmark::State& state) {
    Vector child = filledVector<int32>(LogicalTypeId::INTEGER, [](auto& r) { return static_cast<int32>(r()); });
    SelectionVector selection(ROWS);
    for (uint64 row = 0; row < ROWS; row++) {
        selection.setIndex(row, (row * 7) % ROWS);
    }
    Vector source(child, selection, ROWS);
    runCast(state, source, LogicalTypeId::STRING);
}

void constantToDecimal(benchmark::State& state) {
    Vector source = filledVector<int32>(LogicalTypeId::INTEGER, [](auto&) { return 1234; });
    source.setVectorType(VectorType::CONSTANT);
    runCast(state, source, LogicalType::createDecimal(9, 2));
}

BENCHMARK(integerToBigint);
BENCHMARK(bigintToIntegerRangeTested);
BENCHMARK(doubleToInteger);
BENCHMARK(doubleToBigint);
BENCHMARK(decimalRescale);
BENCHMARK(bigintToText);
BENCHMARK(doubleToText);
BENCHMARK(timestampToText);
BENCHMARK(textToInteger);
BENCHMARK(textToDouble);
BENCHMARK(textToDate);
BENCHMARK(dictionaryToText);
BENCHMARK(constantToDecimal);

} // namespace
} // namespace orvane
