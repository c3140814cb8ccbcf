#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "core/numeric_types.hpp"
#include "execution/pipeline/concurrent_queue.hpp"
#include "execution/pipeline/physical_atom_profiler.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

class ClientContext;

// Runs batches of physical rules on the workers of a TaskExecutor attached to its queue:
// groups of equal priority one after the other, lowest first, the rules of a group at the
// same time. A group whose sources together read few rows, or that has a single task, runs
// its tasks one after the other on the calling thread instead: waking a worker would cost
// more than the work (the many small iterations of a recursive stratum). Otherwise the
// calling thread only queues tasks and waits.
class Scheduler {
public:
    // The context is handed to every atom through its task's ThreadContext; the scheduler
    // itself never reads it, so it may be null where no atom needs it.
    // While cancelRequested (when given) is set, every batch stops: the tasks not yet run are
    // dropped, the running ones awaited, and the call raises InterruptException. It is read
    // between tasks and at least every WAIT_MICROSECONDS while tasks run.
    explicit Scheduler(ClientContext* context, const std::atomic<bool>* cancelRequested = nullptr);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Returns once every rule is finalized and no worker holds a task of the batch. A failure
    // of any task cancels the tasks not yet run, waits for the running ones, and is raised
    // here with its own text.
    void scheduleRules(const std::vector<std::shared_ptr<PhysicalRule>>& rules);
    // One group per priority, ascending; rules keep their input order within a group.
    std::vector<std::vector<std::shared_ptr<PhysicalRule>>> bucketByPriority(
        const std::vector<std::shared_ptr<PhysicalRule>>& rules) const;
    // Starts every rule of the group and returns when all are finalized: by the last of its
    // pipeline tasks, or by a finalize task of its own for a rule without any. taskCounts
    // holds each rule's number of pipeline tasks.
    void schedulePriorityRules(const std::vector<std::shared_ptr<PhysicalRule>>& group,
                               const std::vector<uint64>& taskCounts);
    // Queues the rule's pipeline tasks, each with its own thread context.
    void scheduleRule(const std::shared_ptr<PhysicalRule>& rule, uint64 tasks);
    void scheduleFinalize(const std::shared_ptr<PhysicalRule>& rule);
    // Whether the group runs on the calling thread.
    static bool runsOnCaller(const std::vector<std::shared_ptr<PhysicalRule>>& group,
                             const std::vector<uint64>& taskCounts);
    // Runs every task of the group, and the finalization of a rule without tasks, on the
    // calling thread, under one thread context; cancellation is read between tasks.
    void runOnCaller(const std::vector<std::shared_ptr<PhysicalRule>>& group, const std::vector<uint64>& taskCounts);

    // The statistics of every task since the last clearThreadContexts, summed per atom; valid
    // until the next call. Contexts are folded into a running total once, so that a report
    // after every iteration of a long recursive stratum stays cheap.
    const PhysicalAtomProfiler& getAtomProfiler();
    // Whether the thread contexts created from now on measure their atoms (on by default);
    // without it the statistics stay empty and the atoms pay no clock reads.
    void setProfiling(bool on) { profiling = on; }
    // Only while no task runs, after scheduleRules returned.
    void clearThreadContexts();

    // For the TaskExecutor whose workers serve this scheduler.
    ConcurrentQueue& getQueue() { return queue; }

    // The wait for finished tasks is a safety net only: each finished task signals at once.
    static constexpr int64 WAIT_MICROSECONDS = 100000;
    // A group whose sources read at most this many rows in all runs on the calling thread.
    static constexpr uint64 CALLER_ROWS = 1024;

private:
    void enqueue(std::unique_ptr<Task> task);
    ThreadContext* newThreadContext();
    // Waits for at least one finished task (or the timeout) and raises a task's failure.
    void awaitFinishedTasks();
    // Waits until the workers let go of every queued task.
    void awaitOutstandingTasks();
    // Raises InterruptException once cancellation was requested.
    void checkCancelled() const;

    ClientContext* context;
    const std::atomic<bool>* cancelRequested;
    ConcurrentQueue queue;
    std::vector<std::unique_ptr<ThreadContext>> threadContexts;
    // Tasks queued whose finish has not been counted yet.
    uint64 outstandingTasks = 0;
    PhysicalAtomProfiler mergedProfile;
    uint64 mergedContexts = 0;
    bool profiling = true;
};

} // namespace orvane
