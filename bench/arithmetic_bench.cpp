#include <benchmark/benchmark.h>

#include <cstring>

#include "core/types.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/arithmetic_operations.hpp"

namespace orvane {
namespace {

// Sums of 1024-row vectors; items per second are rows per second.

// A FLAT (or CONSTANT) vector of the type whose storage holds small non-zero values.
Vector operand(const LogicalType& type, VectorType kind) {
    Vector vector(type, STANDARD_VECTOR_SIZE);
    const uint64 size = getPhysicalTypeSize(type.getPhysicalType());
    for (uint64 row = 0; row < STANDARD_VECTOR_SIZE; row++) {
        const uint64 value = row % 100 + 1;
        if (type.getPhysicalType() == PhysicalType::DOUBLE) {
            const double floating = static_cast<double>(value);
            std::memcpy(vector.getData() + row * size, &floating, size);
        } else if (type.getPhysicalType() == PhysicalType::FLOAT) {
            const float floating = static_cast<float>(value);
            std::memcpy(vector.getData() + row * size, &floating, size);
        } else {
            std::memcpy(vector.getData() + row * size, &value, size);
        }
    }
    vector.setVectorType(kind);
    return vector;
}

void sumBenchmark(benchmark::State& state, LogicalType leftType, VectorType leftKind, LogicalType rightType,
                  VectorType rightKind, LogicalType resultType) {
    Vector left = operand(leftType, leftKind);
    Vector right = operand(rightType, rightKind);
    // The kernels only ever add NULL rows, and these operands have none: one result serves
    // every iteration, so the figures are the kernel's alone.
    Vector result(resultType, STANDARD_VECTOR_SIZE);
    for (auto _ : state) {
        VectorOperations::sum(left, right, result, STANDARD_VECTOR_SIZE);
        benchmark::DoNotOptimize(result.getData());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(STANDARD_VECTOR_SIZE));
}

constexpr VectorType FLAT = VectorType::FLAT;
constexpr VectorType CONSTANT = VectorType::CONSTANT;

BENCHMARK_CAPTURE(sumBenchmark, integer_flat_flat_same_type, LogicalTypeId::INTEGER, FLAT, LogicalTypeId::INTEGER,
                  FLAT, LogicalTypeId::INTEGER);
BENCHMARK_CAPTURE(sumBenchmark, bigint_flat_flat_same_type, LogicalTypeId::BIGINT, FLAT, LogicalTypeId::BIGINT, FLAT,
                  LogicalTypeId::BIGINT);
BENCHMARK_CAPTURE(sumBenchmark, bigint_flat_constant_same_type, LogicalTypeId::BIGINT, FLAT, LogicalTypeId::BIGINT,
                  CONSTANT, LogicalTypeId::BIGINT);
BENCHMARK_CAPTURE(sumBenchmark, double_flat_flat_same_type, LogicalTypeId::DOUBLE, FLAT, LogicalTypeId::DOUBLE, FLAT,
                  LogicalTypeId::DOUBLE);
BENCHMARK_CAPTURE(sumBenchmark, tinyint_flat_flat_into_smallint, LogicalTypeId::TINYINT, FLAT, LogicalTypeId::TINYINT,
                  FLAT, LogicalTypeId::SMALLINT);
BENCHMARK_CAPTURE(sumBenchmark, integer_flat_bigint_flat_into_bigint, LogicalTypeId::INTEGER, FLAT,
                  LogicalTypeId::BIGINT, FLAT, LogicalTypeId::BIGINT);
BENCHMARK_CAPTURE(sumBenchmark, integer_constant_double_flat_into_double, LogicalTypeId::INTEGER, CONSTANT,
                  LogicalTypeId::DOUBLE, FLAT, LogicalTypeId::DOUBLE);
BENCHMARK_CAPTURE(sumBenchmark, decimal_flat_flat_same_type, LogicalType::createDecimal(18, 2), FLAT,
                  LogicalType::createDecimal(18, 2), FLAT, LogicalType::createDecimal(18, 2));
BENCHMARK_CAPTURE(sumBenchmark, integer_flat_decimal_flat_rescaled, LogicalTypeId::INTEGER, FLAT,
                  LogicalType::createDecimal(18, 2), FLAT, LogicalType::createDecimal(18, 2));

} // namespace
} // namespace orvane
