#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/selection_vector.hpp"
#include "core/string_vector.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/comparison/comparisons.hpp"

// Equality selections over one vector of 1024 rows, as a filter runs them (true and false
// selections both filled): rows per second for a few type pairs, the right side FLAT or
// CONSTANT. Values are drawn from a small range so that about one row in eight is equal.

namespace orvane {
namespace {

constexpr uint64 ROWS = STANDARD_VECTOR_SIZE;

template <class T>
Vector numbers(const LogicalType& type, uint64 seed) {
    Vector vector(type, ROWS);
    auto* data = reinterpret_cast<T*>(vector.getData());
    std::mt19937_64 random(seed);
    for (uint64 row = 0; row < ROWS; row++) {
        data[row] = static_cast<T>(random() % 8);
    }
    return vector;
}

Vector texts(uint64 seed) {
    Vector vector(LogicalTypeId::STRING, ROWS);
    auto* data = reinterpret_cast<OrvaString*>(vector.getData());
    std::mt19937_64 random(seed);
    for (uint64 row = 0; row < ROWS; row++) {
        // Half inline, half on the heap.
        data[row] =
            StringVector::addString(vector, (row % 2 ? "a longer text " : "short ") + std::to_string(random() % 8));
    }
    return vector;
}

Vector constantOf(const LogicalType& type, const Value& value) {
    Vector vector(type);
    vector.reference(value);
    return vector;
}

void runEquals(benchmark::State& state, Vector& left, Vector& right) {
    SelectionVector trueSel(ROWS);
    SelectionVector falseSel(ROWS);
    uint64 falseCount = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VectorOperations::equals(left, right, nullptr, ROWS, &trueSel, &falseSel, falseCount));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64>(state.iterations() * ROWS));
}

template <class L, class R>
void numericPair(benchmark::State& state, LogicalType leftType, LogicalType rightType, bool constantRight) {
    Vector left = numbers<L>(leftType, 1);
    Vector right = constantRight ? constantOf(rightType, Value(R(3))) : numbers<R>(rightType, 2);
    runEquals(state, left, right);
}

void IntegerEqualsInteger(benchmark::State& state) {
    numericPair<int32, int32>(state, LogicalTypeId::INTEGER, LogicalTypeId::INTEGER, state.range(0));
}
void IntegerEqualsBigint(benchmark::State& state) {
    numericPair<int32, int64>(state, LogicalTypeId::INTEGER, LogicalTypeId::BIGINT, state.range(0));
}
void BigintEqualsUbigint(benchmark::State& state) {
    numericPair<int64, uint64>(state, LogicalTypeId::BIGINT, LogicalTypeId::UBIGINT, state.range(0));
}
void BigintEqualsDouble(benchmark::State& state) {
    numericPair<int64, double>(state, LogicalTypeId::BIGINT, LogicalTypeId::DOUBLE, state.range(0));
}
void DoubleEqualsDouble(benchmark::State& state) {
    numericPair<double, double>(state, LogicalTypeId::DOUBLE, LogicalTypeId::DOUBLE, state.range(0));
}
void DecimalEqualsInteger(benchmark::State& state) {
    numericPair<int32, int32>(state, LogicalType::createDecimal(9, 2), LogicalTypeId::INTEGER, state.range(0));
}
void StringEqualsString(benchmark::State& state) {
    Vector left = texts(1);
    Vector right = state.range(0) ? constantOf(LogicalTypeId::STRING, Value("short 3")) : texts(2);
    runEquals(state, left, right);
}

// Argument: 0 for a FLAT right side, 1 for a CONSTANT one.
BENCHMARK(IntegerEqualsInteger)->ArgName("constantRight")->Arg(0)->Arg(1);
BENCHMARK(IntegerEqualsBigint)->ArgName("constantRight")->Arg(0)->Arg(1);
BENCHMARK(BigintEqualsUbigint)->ArgName("constantRight")->Arg(0)->Arg(1);
BENCHMARK(BigintEqualsDouble)->ArgName("constantRight")->Arg(0)->Arg(1);
BENCHMARK(DoubleEqualsDouble)->ArgName("constantRight")->Arg(0)->Arg(1);
BENCHMARK(DecimalEqualsInteger)->ArgName("constantRight")->Arg(0)->Arg(1);
BENCHMARK(StringEqualsString)->ArgName("constantRight")->Arg(0)->Arg(1);

} // namespace
} // namespace orvane
