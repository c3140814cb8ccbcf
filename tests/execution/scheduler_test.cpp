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

std::shared_ptr<PhysicalRule> countedRule(Observations& observations, const std::string& name, uint64 chunks,
                                          uint64 rows, uint64 tasks, uint64 priority) {
    return makeRule(std::make_unique<CountedSequenceSource>(observations, name, chunks, rows, tasks),
                    std::make_unique<KeepingSink>(observations, "K" + name), {}, priority);
}

struct PlacementCase {
    const char* name;
    // Chunks, rows per chunk and tasks of each rule of one priority; -1 chunks: one chunk,
    // rows unknown to the scheduler.
    std::vector<std::vector<int64>> rules;
    bool onCaller;
};

// A group reading few rows in all, or having a single task, runs on the calling thread; a
// larger one, or one whose rows are unknown, on the workers. Either way every row reaches its
// sink once, every rule is finalized once after all its tasks, and every task is profiled.
TEST(SchedulerTest, SmallGroupsRunOnTheCallingThread) {
    const std::vector<PlacementCase> cases = {
        {"three small rules", {{2, 10, 1}, {3, 7, 2}, {1, 1, 1}}, true},
        {"one task of many rows", {{6, 1000, 1}}, true},
        {"a rule without tasks", {{0, 1, 0}, {2, 5, 1}}, true},
        {"two tasks of many rows", {{2, 1000, 1}, {2, 1000, 1}}, false},
        {"rows unknown", {{-1, 10, 1}}, false},
        {"a small and an unknown rule", {{1, 10, 1}, {-1, 10, 1}}, false},
    };
    Workers workers(4);
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Observations observations;
        Rules rules;
        std::vector<uint64> rows;
        for (uint64 i = 0; i < c.rules.size(); i++) {
            const std::vector<int64>& shape = c.rules[i];
            const std::string name = std::to_string(i);
            if (shape[0] < 0) {
                rules.push_back(sequenceRule(observations, name, 1, uint64(shape[1]), uint64(shape[2]), 0));
                rows.push_back(uint64(shape[1]));
            } else {
                rules.push_back(countedRule(observations, name, uint64(shape[0]), uint64(shape[1]), uint64(shape[2]), 0));
                rows.push_back(uint64(shape[0] * shape[1]));
            }
        }
        workers.scheduler.scheduleRules(rules);
        PhysicalAtomProfiler profile = workers.scheduler.getAtomProfiler();
        uint64 total = 0;
        for (uint64 i = 0; i < rules.size(); i++) {
            const uint64 tasks = rules[i]->getExpectedTasks();
            EXPECT_TRUE(rules[i]->isFinalized());
            EXPECT_EQ(rules[i]->getCompletedCount(), tasks + 1);
            EXPECT_EQ(std::count(observations.events.begin(), observations.events.end(),
                                 "K" + std::to_string(i) + ":finalize"),
                      1);
            EXPECT_EQ(std::count(observations.events.begin(), observations.events.end(),
                                 "K" + std::to_string(i) + ":combine"),
                      int64(tasks));
            EXPECT_EQ(profile.statisticsOf(*rules[i]->getPhysicalAtoms()[0]).rows, rows[i]);
            total += rows[i];
        }
        EXPECT_EQ(observations.keptValues.size(), total);
        const uint64 onCaller = std::count(observations.threads.begin(), observations.threads.end(),
                                           std::this_thread::get_id());
        EXPECT_EQ(onCaller, c.onCaller ? observations.threads.size() : 0U);
        workers.scheduler.clearThreadContexts();
    }
}

// Groups on the calling thread and on the workers alternate by priority: each starts only
// once every rule of a lower priority is finalized.
TEST(SchedulerTest, PriorityOrderHoldsAcrossCallerAndWorkerGroups) {
    Observations observations;
    Rules rules = {countedRule(observations, "0", 2, 10, 1, 0), countedRule(observations, "1", 3, 1000, 2, 1),
                   countedRule(observations, "2", 1, 1000, 2, 1), countedRule(observations, "3", 1, 5, 1, 2)};
    Workers workers(4);
    workers.scheduler.scheduleRules(rules);
    Events events = observations.takeEvents();
    auto position = [&events](const std::string& event) {
        return static_cast<uint64>(std::find(events.begin(), events.end(), event) - events.begin());
    };
    const uint64 firstOfRule3 = position("3");
    for (const std::string& earlier : {"K0:finalize", "K1:finalize", "K2:finalize"}) {
        ASSERT_LT(position(earlier), events.size()) << earlier;
        EXPECT_LT(position(earlier), firstOfRule3) << earlier;
    }
    EXPECT_LT(position("K0:finalize"), std::min(position("1"), position("2")));
}

// A failure on the calling thread reaches the caller as on a worker; the rest of its group
// does not run, and the next batch runs as usual.
TEST(SchedulerTest, AFailureOnTheCallingThreadReachesTheCaller) {
    Workers workers(2);
    for (FailPoint point : {FailPoint::GET_STATE, FailPoint::GET_DATA, FailPoint::SINK, FailPoint::FINALIZE}) {
        SCOPED_TRACE(static_cast<int>(point));
        Observations observations;
        Rules rules = {makeRule(std::make_unique<FailingAtom>(point, "inline failure", false, true),
                                std::make_unique<FailingAtom>(point, "inline failure")),
                       countedRule(observations, "after", 1, 3, 1, 0)};
        try {
            workers.scheduler.scheduleRules(rules);
            ADD_FAILURE() << "no failure raised";
        } catch (const GenericException& error) {
            EXPECT_STREQ(error.what(), "inline failure");
        }
        EXPECT_TRUE(observations.takeEvents().empty());
        Observations after;
        auto rule = countedRule(after, "next", 2, 3, 1, 0);
        workers.scheduler.scheduleRules({rule});
        EXPECT_TRUE(rule->isFinalized());
        EXPECT_EQ(after.keptValues.size(), 6U);
    }
}

// A cancellation requested before a batch stops it before anything of it runs, also where
// the batch would have run on the calling thread.
TEST(SchedulerTest, CancellationStopsACallerGroup) {
    std::atomic<bool> cancel{true};
    Scheduler scheduler(nullptr, &cancel);
    TaskExecutor executor(scheduler.getQueue(), 2);
    executor.startThreads();
    Observations observations;
    EXPECT_THROW(scheduler.scheduleRules({countedRule(observations, "0", 1, 3, 1, 0)}), InterruptException);
    EXPECT_TRUE(observations.takeEvents().empty());
    cancel.store(false);
    auto rule = countedRule(observations, "1", 1, 3, 1, 0);
    scheduler.scheduleRules({rule});
    EXPECT_TRUE(rule->isFinalized());
    executor.stopThreadsAndJoin();
}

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
