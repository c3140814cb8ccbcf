// The scheduling cost of one batch of N physical rules whose sources produce nothing, on 15
// worker threads kept alive across batches, as a recursive stratum pays it every iteration:
// queueing one pipeline and one finalize task per rule, waking workers and waiting for them.
// Reported as microseconds per batch; the build rules of a batch make it two priority levels.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "execution/pipeline/physical_atom.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "execution/pipeline/task_executor.hpp"
#include "execution/pipeline/thread_context.hpp"

using namespace orvane;

namespace {

constexpr uint64 THREADS = 15;

class EmptySource : public PhysicalAtom {
public:
    EmptySource() : PhysicalAtom({LogicalTypeId::BIGINT}) {}
    AtomResult getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                       GlobalPhysicalAtomState& global) const override {
        thread.profiler.startPhysicalAtom(this);
        output.count = 0;
        thread.profiler.endPhysicalAtom(output);
        return AtomResult::FINISHED;
    }
    uint64 getMaxThreads() const override { return 1; }
    bool isSource() const override { return true; }
    std::string getName() const override { return "BENCH_EMPTY_SOURCE"; }
};

class IdleSink : public PhysicalAtom {
public:
    IdleSink() : PhysicalAtom({LogicalTypeId::BIGINT}) {}
    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override {
        return AtomResult::DONE;
    }
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override {
        thread.profiler.startPhysicalAtom(this);
        thread.profiler.endPhysicalAtomFinalize();
    }
    bool isSink() const override { return true; }
    std::string getName() const override { return "BENCH_IDLE_SINK"; }
};

std::vector<std::shared_ptr<PhysicalRule>> emptyRules(uint64 count, uint64 levels) {
    std::vector<std::shared_ptr<PhysicalRule>> rules;
    rules.reserve(count);
    for (uint64 i = 0; i < count; i++) {
        std::unique_ptr<PhysicalAtom> source = std::make_unique<EmptySource>();
        std::unique_ptr<PhysicalAtom> sink = std::make_unique<IdleSink>();
        std::vector<std::unique_ptr<PhysicalAtom>> operators;
        rules.push_back(std::make_shared<PhysicalRule>(source, sink, operators, i % levels));
    }
    return rules;
}

void runBatches(benchmark::State& state, uint64 levels) {
    const auto rules = static_cast<uint64>(state.range(0));
    Scheduler scheduler(nullptr);
    TaskExecutor executor(scheduler.getQueue(), THREADS);
    executor.startThreads();
    for (auto _ : state) {
        scheduler.scheduleRules(emptyRules(rules, levels));
    }
    executor.stopThreadsAndJoin();
    state.counters["threads"] = static_cast<double>(THREADS);
    state.counters["rules"] = static_cast<double>(rules);
}

void BM_EmptyBatch(benchmark::State& state) { runBatches(state, 1); }
void BM_EmptyBatchTwoLevels(benchmark::State& state) { runBatches(state, 2); }

} // namespace

BENCHMARK(BM_EmptyBatch)->Arg(1)->Arg(2)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyBatchTwoLevels)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);
