#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/exception.hpp"
#include "execution/pipeline/pipeline_messages.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "execution/pipeline/task_executor.hpp"
#include "pipeline_test_atoms.hpp"

using namespace orvane;
using namespace orvane::pipeline_test;

namespace {

using Rules = std::vector<std::shared_ptr<PhysicalRule>>;
using Events = std::vector<std::string>;

// A scheduler served by started workers, stopped when the test ends.
struct Workers {
    explicit Workers(uint64 threads) : scheduler(nullptr), executor(scheduler.getQueue(), threads) {
        executor.startThreads();
    }
    ~Workers() { executor.stopThreadsAndJoin(); }

    Scheduler scheduler;
    TaskExecutor executor;
};

std::shared_ptr<PhysicalRule> sequenceRule(Observations& observations, const std::string& name, uint64 chunks,
                                           uint64 rows, uint64 tasks, uint64 priority,
                                           std::chrono::microseconds pause = std::chrono::microseconds(0)) {
    std::vector<std::unique_ptr<PhysicalAtom>> operators;
    operators.push_back(std::make_unique<SplitOperator>(3));
    return makeRule(std::make_unique<SequenceSource>(observations, name, chunks, rows, tasks, pause),
                    std::make_unique<KeepingSink>(observations, "K" + name), std::move(operators), priority);
}

std::vector<int64> firstNumbers(uint64 count) {
    std::vector<int64> numbers(count);
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
}

class SchedulerThreadsTest : public ::testing::TestWithParam<uint64> {};

// Many rules of many tasks over several batches: every produced row reaches its rule's sink
// exactly once, every rule is finalized once after all its tasks, and the same workers serve
// every batch.
TEST_P(SchedulerThreadsTest, EveryChunkRunsExactlyOnce) {
    const uint64 threads = GetParam();
    Workers workers(threads);
    std::set<std::thread::id> seenThreads;
    for (uint64 batch = 0; batch < 3; batch++) {
        std::vector<std::unique_ptr<Observations>> observations;
        std::vector<uint64> tasks;
        Rules rules;
        for (uint64 i = 0; i < 12; i++) {
            observations.push_back(std::make_unique<Observations>());
            tasks.push_back(1 + (i + batch) % 6);
            rules.push_back(sequenceRule(*observations.back(), "r" + std::to_string(i), 5 + i, 7, tasks.back(), i % 3));
        }
        workers.scheduler.scheduleRules(rules);
        for (uint64 i = 0; i < rules.size(); i++) {
            SCOPED_TRACE("batch " + std::to_string(batch) + ", rule " + std::to_string(i));
            std::vector<int64> kept = observations[i]->keptValues;
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(kept, firstNumbers((5 + i) * 7));
            EXPECT_TRUE(rules[i]->isFinalized());
            EXPECT_EQ(rules[i]->getCompletedCount(), tasks[i] + 1);
            Observations& seen = *observations[i];
            EXPECT_EQ(std::count(seen.events.begin(), seen.events.end(), "Kr" + std::to_string(i) + ":finalize"), 1);
            seenThreads.insert(seen.threads.begin(), seen.threads.end());
        }
    }
    EXPECT_LE(seenThreads.size(), threads);
    EXPECT_EQ(seenThreads.count(std::this_thread::get_id()), 0U);
}

INSTANTIATE_TEST_SUITE_P(ThreadCounts, SchedulerThreadsTest, ::testing::Values(1, 2, 15));

TEST(SchedulerTest, RunsPriorityLevelsInAscendingOrder) {
    Observations observations;
    const std::vector<uint64> priorities = {1, 0, 1, 2};
    Rules rules;
    for (uint64 i = 0; i < priorities.size(); i++) {
        rules.push_back(sequenceRule(observations, std::to_string(i), 6, 5, 4, priorities[i],
                                     std::chrono::microseconds(300)));
    }
    Workers workers(15);

    auto groups = workers.scheduler.bucketByPriority(rules);
    ASSERT_EQ(groups.size(), 3U);
    EXPECT_EQ(groups[0], (Rules{rules[1]}));
    EXPECT_EQ(groups[1], (Rules{rules[0], rules[2]}));
    EXPECT_EQ(groups[2], (Rules{rules[3]}));

    workers.scheduler.scheduleRules(rules);
    // Every event of a rule (source calls are named by the rule's index, sink events start
    // with K) comes after the finalization of every rule of a lower priority.
    Events events = observations.takeEvents();
    for (uint64 at = 0; at < events.size(); at++) {
        const std::string& event = events[at];
        uint64 rule = std::stoull(event.substr(event[0] == 'K' ? 1 : 0));
        for (uint64 lower = 0; lower < priorities.size(); lower++) {
            if (priorities[lower] >= priorities[rule]) {
                continue;
            }
            auto finalized = std::find(events.begin(), events.end(), "K" + std::to_string(lower) + ":finalize");
            ASSERT_NE(finalized, events.end());
            EXPECT_LT(static_cast<uint64>(finalized - events.begin()), at) << event << " ran before rule " << lower
                                                                            << " was finalized";
        }
    }
    for (const auto& rule : rules) {
        EXPECT_TRUE(rule->isFinalized());
    }
}

TEST(SchedulerTest, EmptyBatchAndRulesWithoutTasks) {
    Workers workers(2);
    workers.scheduler.scheduleRules({});
    Observations observations;
    auto rule = sequenceRule(observations, "0", 0, 1, 0, 0);
    workers.scheduler.scheduleRules({rule});
    EXPECT_TRUE(rule->isFinalized());
    EXPECT_EQ(rule->getCompletedCount(), 1U);
    EXPECT_EQ(observations.takeEvents(), (Events{"K0:finalize"}));
}

struct FailureCase {
    FailPoint point;
    bool foreign;
};

// A failing task in a batch of slow ones: the failure reaches the caller with its own text
// and kind, nothing of the batch runs any more once it has, and the scheduler serves the next
// batch as usual.
TEST(SchedulerTest, TaskFailureReachesTheCaller) {
    const std::vector<FailureCase> cases = {
        {FailPoint::GET_STATE, false}, {FailPoint::GET_DATA, false}, {FailPoint::EXECUTE, false},
        {FailPoint::SINK, false},      {FailPoint::COMBINE, false},  {FailPoint::FINALIZE, false},
        {FailPoint::GET_DATA, true},   {FailPoint::FINALIZE, true},
    };
    Workers workers(4);
    for (const FailureCase& c : cases) {
        const std::string message = "failure at point " + std::to_string(static_cast<int>(c.point));
        SCOPED_TRACE(message + (c.foreign ? " (foreign)" : ""));
        Observations observations;
        std::vector<std::unique_ptr<PhysicalAtom>> middle;
        middle.push_back(std::make_unique<FailingAtom>(c.point, message, c.foreign));
        Rules rules = {makeRule(std::make_unique<FailingAtom>(c.point, message, c.foreign),
                                std::make_unique<FailingAtom>(c.point, message, c.foreign),
                                std::move(middle))};
        const uint64 slowTasks = 8 * 25;
        for (uint64 i = 0; i < 8; i++) {
            rules.push_back(sequenceRule(observations, "slow", 0, 1, 25, 0, std::chrono::microseconds(1000)));
        }
        try {
            workers.scheduler.scheduleRules(rules);
            ADD_FAILURE() << "no failure raised";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), message);
            EXPECT_EQ(dynamic_cast<const GenericException*>(&error) != nullptr, !c.foreign);
            EXPECT_EQ(observations.callsRunning.load(), 0U);
        }
        uint64 ran = observations.takeEvents().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(observations.takeEvents().size(), ran) << "tasks ran after the failure was raised";
        if (c.point != FailPoint::FINALIZE) {
            // The failing rule was queued first; the slow tasks behind it are dropped.
            EXPECT_LT(std::count(observations.events.begin(), observations.events.end(), "slow"), slowTasks / 2);
        }
        Observations after;
        auto rule = sequenceRule(after, "0", 3, 4, 2, 0);
        workers.scheduler.scheduleRules({rule});
        EXPECT_TRUE(rule->isFinalized());
    }
}

TEST(SchedulerTest, RefusesToRunWithoutWorkers) {
    Observations observations;
    {
        Scheduler scheduler(nullptr);
        try {
            scheduler.scheduleRules({sequenceRule(observations, "0", 1, 1, 1, 0)});
            ADD_FAILURE() << "no error";
        } catch (const GenericException& error) {
            EXPECT_STREQ(error.what(), NO_RUNNING_WORKERS_ERROR);
        }
        ConcurrentQueue& queue = scheduler.getQueue();
        try {
            TaskExecutor executor(queue, 0);
            ADD_FAILURE() << "no error";
        } catch (const GenericException& error) {
            EXPECT_STREQ(error.what(), NO_WORKER_THREADS_ERROR);
        }
    }
    Scheduler scheduler(nullptr);
    {
        TaskExecutor executor(scheduler.getQueue(), 3);
        executor.startThreads();
        executor.stopThreadsAndJoin();
        EXPECT_THROW(scheduler.scheduleRules({sequenceRule(observations, "0", 1, 1, 1, 0)}), GenericException);
        // Started again for an error path: the destructor stops and joins what still runs.
        executor.startThreads();
    }
}

TEST(SchedulerTest, ProfilesEveryTaskOfTheBatch) {
    Workers workers(3);
    Observations observations;
    auto rule = makeRule(std::make_unique<SequenceSource>(observations, "S", 10, 100, 3),
                         std::make_unique<KeepingSink>(observations, "K"));
    workers.scheduler.scheduleRules({rule});
    EXPECT_EQ(rule->getCompletedCount(), 4U);
    Events events = observations.takeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "S"), 10 + 3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "K:combine"), 3);

    PhysicalAtomProfiler profile = workers.scheduler.getAtomProfiler();
    std::vector<PhysicalAtom*> atoms = rule->getPhysicalAtoms();
    EXPECT_EQ(profile.statisticsOf(*atoms[0]).rows, 1000U);
    EXPECT_EQ(profile.statisticsOf(*atoms[1]).rows, 1000U);
    EXPECT_NE(profile.toString(atoms).find("│" + std::string(9, ' ') + "1,000 │"), std::string::npos);

    workers.scheduler.clearThreadContexts();
    EXPECT_EQ(workers.scheduler.getAtomProfiler().toString(), PhysicalAtomProfiler().toString());
}

// Without profiling the batch runs the same and leaves no statistics at all; switching it on
// again measures the next batch in full.
TEST(SchedulerTest, ProfilingOffMeasuresNothing) {
    Workers workers(3);
    for (bool profiling : {false, true}) {
        Observations observations;
        auto rule = makeRule(std::make_unique<SequenceSource>(observations, "S", 10, 100, 3),
                             std::make_unique<KeepingSink>(observations, "K"));
        workers.scheduler.setProfiling(profiling);
        workers.scheduler.scheduleRules({rule});
        EXPECT_EQ(rule->getCompletedCount(), 4U);
        Events events = observations.takeEvents();
        EXPECT_EQ(std::count(events.begin(), events.end(), "K:combine"), 3);
        PhysicalAtomProfiler profile = workers.scheduler.getAtomProfiler();
        if (profiling) {
            EXPECT_EQ(profile.statisticsOf(*rule->getPhysicalAtoms()[1]).rows, 1000U);
        } else {
            EXPECT_EQ(profile.toString(), PhysicalAtomProfiler().toString());
        }
        workers.scheduler.clearThreadContexts();
    }
}

// Within a recursive stratum every iteration runs freshly planned rules while the thread
// contexts accumulate; each iteration's figures are its own, whatever addresses its atoms get.
TEST(SchedulerTest, ProfilesOfReplannedRulesStayApart) {
    Workers workers(2);
    for (uint64 iteration = 1; iteration <= 6; iteration++) {
        Observations observations;
        auto rule = makeRule(std::make_unique<SequenceSource>(observations, "S", iteration, 10, 2),
                             std::make_unique<KeepingSink>(observations, "K"));
        workers.scheduler.scheduleRules({rule});
        PhysicalAtomProfiler profile = workers.scheduler.getAtomProfiler();
        for (PhysicalAtom* atom : rule->getPhysicalAtoms()) {
            EXPECT_EQ(profile.statisticsOf(*atom).rows, iteration * 10) << "iteration " << iteration;
        }
    }
}

// Every finished task wakes the scheduler and every queued task a worker at once; a lost
// wake-up would cost a whole 100 ms safety wait per batch.
TEST(SchedulerTest, BatchesDoNotWaitForTheSafetyTimeout) {
    Workers workers(15);
    const uint64 batches = 40;
    auto begin = std::chrono::steady_clock::now();
    for (uint64 batch = 0; batch < batches; batch++) {
        Observations observations;
        workers.scheduler.scheduleRules({sequenceRule(observations, "0", 1, 1, 1, 0)});
    }
    auto elapsed = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(elapsed, batches * std::chrono::milliseconds(100) / 2);
}

} // namespace
