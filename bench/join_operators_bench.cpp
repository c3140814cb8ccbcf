// The join operators on one thread over the same inputs: a stored predicate b(key, payload) of
// BUILD_ROWS rows and PROBE_CHUNKS input chunks of 1024 keys, each key with two partners.
// The equality joins (bucketed hash join, row-layout hash join, nested loop) emit the same
// pairs; the nested loop with "greater or equal" emits about half of all pairs and the cross
// product every pair. Each figure is pairs emitted per second; the nested loops also report the
// pairs they compared.

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <vector>

#include "core/data_chunk.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "engine/catalog/schema.hpp"
#include "execution/operators/expression.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "execution/operators/physical_cross_product.hpp"
#include "execution/operators/physical_hash_join.hpp"
#include "execution/operators/physical_nested_loop.hpp"
#include "execution/operators/physical_nope_output.hpp"
#include "execution/operators/physical_row_layout_hash_join.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/pipeline/physical_rule_executor.hpp"
#include "execution/pipeline/thread_context.hpp"

using namespace orvane;

namespace {

constexpr uint64 BUILD_ROWS = 8192;
constexpr uint64 PROBE_CHUNKS = 8;
const LogicalType BIGINT(LogicalTypeId::BIGINT);

std::vector<uint64> allColumns() { return {0, 1}; }

// Runs a rule's tasks one after the other on this thread, then its finalization.
void runRule(std::unique_ptr<PhysicalAtom> source, std::unique_ptr<PhysicalAtom> sink) {
    std::vector<std::unique_ptr<PhysicalAtom>> operators;
    auto rule = std::make_shared<PhysicalRule>(source, sink, operators, 0);
    ThreadContext thread(nullptr);
    for (uint64 task = 0; task < rule->getSourceMaxThreads(); task++) {
        PhysicalRuleExecutor executor(rule, &thread);
        executor.initialize();
        executor.execute();
    }
    PhysicalRuleExecutor finalizer(rule, &thread);
    finalizer.finalize();
}

struct Inputs {
    Inputs() : context(std::make_unique<Schema>("bench")) {
        build = context.schema()->getPredicateTable(context.schema()->createPredicate(&context, "b", 2)).get();
        build->setTypes({BIGINT, BIGINT});
        // Key k / 2 for row k: every key twice.
        for (uint64 begin = 0; begin < BUILD_ROWS; begin += STANDARD_VECTOR_SIZE) {
            DataChunk chunk;
            chunk.initialize({BIGINT, BIGINT});
            for (uint64 row = 0; row < STANDARD_VECTOR_SIZE; row++) {
                chunk.setValue(0, row, Value(static_cast<int64>((begin + row) / 2)));
                chunk.setValue(1, row, Value(static_cast<int64>(begin + row)));
            }
            chunk.count = STANDARD_VECTOR_SIZE;
            build->appendInChunkCollection(chunk);
        }
        for (uint64 c = 0; c < PROBE_CHUNKS; c++) {
            probes.emplace_back();
            probes.back().initialize({BIGINT});
            for (uint64 row = 0; row < STANDARD_VECTOR_SIZE; row++) {
                const uint64 key = (c * STANDARD_VECTOR_SIZE + row) * 7919 % (BUILD_ROWS / 2);
                probes.back().setValue(0, row, Value(static_cast<int64>(key)));
            }
            probes.back().count = STANDARD_VECTOR_SIZE;
        }
        std::vector<uint64> a = allColumns(), b = allColumns(), c = allColumns(), d = allColumns();
        runRule(std::make_unique<PhysicalChunkScan>(build->getTypes(), a, b, build, ScanRows::FULL),
                std::make_unique<PhysicalHashJoin>(build->getTypes(), c, d, build, std::vector<uint64>{0},
                                                   std::vector<uint64>{1}, PhysicalHashType::BUILD_SINK));
        std::vector<uint64> e = allColumns(), f = allColumns(), g = allColumns(), h = allColumns();
        runRule(std::make_unique<PhysicalHashJoin>(build->getTypes(), e, f, build, std::vector<uint64>{0},
                                                   std::vector<uint64>{1}, PhysicalHashType::BUILD_DIRECTORY),
                std::make_unique<PhysicalNopeOutput>(build->getTypes(), g, h));
        std::vector<uint64> i = allColumns(), j = allColumns(), k = allColumns(), l = allColumns();
        build->getJoinRLHashTable({0}, {1});
        runRule(std::make_unique<PhysicalChunkScan>(build->getTypes(), i, j, build, ScanRows::FULL),
                std::make_unique<PhysicalRowLayoutHashJoin>(&context, build->getTypes(), k, l, build,
                                                            std::vector<uint64>{0}, std::vector<uint64>{1},
                                                            PhysicalHashType::BUILD_SINK));
    }

    ClientContext context;
    PredicateTables* build;
    std::vector<DataChunk> probes;
};

Inputs& inputs() {
    static Inputs made;
    return made;
}

// Rule columns of the joins: the input key, then the build payload.
const std::vector<LogicalType> JOINED = {BIGINT, BIGINT};

std::vector<Expression> conditions(Binop binop) {
    return {Expression::generateExpression(binop, 0, 0)};
}

// Pairs one pass of the operator emits over every probe chunk.
uint64 joinAll(const PhysicalAtom& join) {
    ThreadContext thread(nullptr);
    auto state = join.getState();
    uint64 pairs = 0;
    for (DataChunk& probe : inputs().probes) {
        while (true) {
            DataChunk output;
            output.initializeEmpty(JOINED);
            if (join.execute(thread, probe, output, *state) != AtomResult::HAS_MORE) {
                break;
            }
            pairs += output.count;
        }
    }
    return pairs;
}

void report(benchmark::State& state, uint64 pairs, uint64 compared) {
    state.counters["pairs_per_second"] =
        benchmark::Counter(double(pairs) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pairs"] = double(pairs);
    if (compared > 0) {
        state.counters["compared_per_second"] =
            benchmark::Counter(double(compared) * double(state.iterations()), benchmark::Counter::kIsRate);
    }
}

void bucketedHashJoin(benchmark::State& state) {
    std::vector<uint64> projected = {1}, selected = {1};
    std::vector<Expression> on = conditions(Binop::EQUAL);
    PhysicalHashJoin join(JOINED, projected, selected, inputs().build, {0}, {1}, {0}, on);
    uint64 pairs = 0;
    for (auto _ : state) {
        pairs = joinAll(join);
    }
    report(state, pairs, 0);
}

void rowLayoutHashJoin(benchmark::State& state) {
    std::vector<uint64> projected = {1}, selected = {1};
    PhysicalRowLayoutHashJoin join(&inputs().context, JOINED, projected, selected, inputs().build, {0}, {1}, {0},
                                   false);
    uint64 pairs = 0;
    for (auto _ : state) {
        pairs = joinAll(join);
    }
    report(state, pairs, 0);
}

void nestedLoop(benchmark::State& state) {
    std::vector<uint64> projected = {1}, selected = {1};
    std::vector<Expression> on = conditions(static_cast<Binop>(state.range(0)));
    PhysicalNestedLoop join(JOINED, projected, selected, inputs().build, on);
    uint64 pairs = 0;
    for (auto _ : state) {
        pairs = joinAll(join);
    }
    report(state, pairs, BUILD_ROWS * PROBE_CHUNKS * STANDARD_VECTOR_SIZE);
}

void crossProduct(benchmark::State& state) {
    std::vector<uint64> projected = {1}, selected = {1};
    PhysicalCrossProduct join(JOINED, projected, selected, inputs().build);
    uint64 pairs = 0;
    for (auto _ : state) {
        pairs = joinAll(join);
    }
    report(state, pairs, 0);
}

} // namespace

BENCHMARK(bucketedHashJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(rowLayoutHashJoin)->Unit(benchmark::kMillisecond);
// Equality (1): the equality joins' pairs; greater-or-equal (6): about half of all pairs.
BENCHMARK(nestedLoop)->ArgName("binop")->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(crossProduct)->Unit(benchmark::kMillisecond);
