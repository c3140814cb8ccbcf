#include "execution/pipeline/scheduler.hpp"

#include <algorithm>
#include <map>

#include "core/error_handler.hpp"
#include "execution/pipeline/pipeline_messages.hpp"
#include "execution/pipeline/task.hpp"

namespace orvane {

Scheduler::Scheduler(ClientContext* context, const std::atomic<bool>* cancelRequested)
    : context(context), cancelRequested(cancelRequested) {}

void Scheduler::checkCancelled() const {
    if (cancelRequested != nullptr && cancelRequested->load()) {
        ErrorHandler::interrupted(RUN_CANCELLED);
    }
}

void Scheduler::scheduleRules(const std::vector<std::shared_ptr<PhysicalRule>>& rules) {
    checkCancelled();
    if (rules.empty()) {
        return;
    }
    if (queue.workerCount == 0) {
        ErrorHandler::errorGeneric(NO_RUNNING_WORKERS_ERROR);
    }
    try {
        std::vector<uint64> taskCounts;
        for (const auto& group : bucketByPriority(rules)) {
            taskCounts.clear();
            for (const auto& rule : group) {
                taskCounts.push_back(rule->getSourceMaxThreads());
            }
            if (runsOnCaller(group, taskCounts)) {
                runOnCaller(group, taskCounts);
            } else {
                schedulePriorityRules(group, taskCounts);
            }
        }
        awaitOutstandingTasks();
    } catch (...) {
        // Nothing of the batch may run on once its caller sees the failure.
        queue.cancel();
        awaitOutstandingTasks();
        queue.resume();
        throw;
    }
}

std::vector<std::vector<std::shared_ptr<PhysicalRule>>> Scheduler::bucketByPriority(
    const std::vector<std::shared_ptr<PhysicalRule>>& rules) const {
    std::map<uint64, std::vector<std::shared_ptr<PhysicalRule>>> byPriority;
    for (const auto& rule : rules) {
        byPriority[rule->getPriority()].push_back(rule);
    }
    std::vector<std::vector<std::shared_ptr<PhysicalRule>>> groups;
    groups.reserve(byPriority.size());
    for (auto& [priority, group] : byPriority) {
        groups.push_back(std::move(group));
    }
    return groups;
}

bool Scheduler::runsOnCaller(const std::vector<std::shared_ptr<PhysicalRule>>& group,
                             const std::vector<uint64>& taskCounts) {
    uint64 tasks = 0;
    uint64 rows = 0;
    for (uint64 i = 0; i < group.size(); i++) {
        const uint64 known = group[i]->knownSourceRows();
        if (known == PhysicalAtom::UNKNOWN_ROWS) {
            return false;
        }
        tasks += taskCounts[i];
        // Bounded per rule, so that the sum cannot wrap.
        rows += std::min(known, CALLER_ROWS + 1);
    }
    // A single task leaves every worker but one idle anyway.
    return tasks <= 1 || rows <= CALLER_ROWS;
}

void Scheduler::runOnCaller(const std::vector<std::shared_ptr<PhysicalRule>>& group,
                            const std::vector<uint64>& taskCounts) {
    ThreadContext* thread = newThreadContext();
    for (uint64 i = 0; i < group.size(); i++) {
        const std::shared_ptr<PhysicalRule>& rule = group[i];
        rule->expectTasks(taskCounts[i]);
        for (uint64 task = 0; task < taskCounts[i]; task++) {
            checkCancelled();
            PhysicalRuleExecutor executor(rule, thread);
            executor.initialize();
            // The last task finalizes the rule.
            executor.execute();
        }
        if (taskCounts[i] == 0) {
            checkCancelled();
            PhysicalRuleExecutor(rule, thread).finalize();
        }
    }
}

void Scheduler::schedulePriorityRules(const std::vector<std::shared_ptr<PhysicalRule>>& group,
                                      const std::vector<uint64>& taskCounts) {
    enum class Mark { RUNNING, FINALIZE_QUEUED, FINALIZED };
    for (uint64 i = 0; i < group.size(); i++) {
        scheduleRule(group[i], taskCounts[i]);
    }
    std::vector<Mark> marks(group.size(), Mark::RUNNING);
    uint64 unfinalized = group.size();
    // Checked before the first wait: a rule without pipeline tasks is finalized at once.
    while (true) {
        for (uint64 i = 0; i < group.size(); i++) {
            if (marks[i] == Mark::FINALIZED) {
                continue;
            }
            if (group[i]->isFinalized()) {
                marks[i] = Mark::FINALIZED;
                unfinalized--;
            } else if (marks[i] == Mark::RUNNING && taskCounts[i] == 0) {
                // With pipeline tasks, the last of them finalizes the rule.
                scheduleFinalize(group[i]);
                marks[i] = Mark::FINALIZE_QUEUED;
            }
        }
        if (unfinalized == 0) {
            return;
        }
        awaitFinishedTasks();
    }
}

ThreadContext* Scheduler::newThreadContext() {
    threadContexts.push_back(std::make_unique<ThreadContext>(context));
    threadContexts.back()->profiler.setEnabled(profiling);
    return threadContexts.back().get();
}

void Scheduler::scheduleRule(const std::shared_ptr<PhysicalRule>& rule, uint64 tasks) {
    rule->expectTasks(tasks);
    for (uint64 i = 0; i < tasks; i++) {
        enqueue(std::make_unique<Task>(std::make_unique<PhysicalRuleExecutor>(rule, newThreadContext())));
    }
}

void Scheduler::scheduleFinalize(const std::shared_ptr<PhysicalRule>& rule) {
    enqueue(std::make_unique<FinalizeTask>(std::make_unique<PhysicalRuleExecutor>(rule, newThreadContext())));
}

void Scheduler::enqueue(std::unique_ptr<Task> task) {
    if (!queue.tasks.enqueue(std::move(task))) {
        ErrorHandler::outOfMemory(TASK_QUEUE_ERROR);
    }
    outstandingTasks++;
}

void Scheduler::awaitFinishedTasks() {
    auto finished = queue.done.waitMany(static_cast<int64>(std::max<uint64>(outstandingTasks, 1)), WAIT_MICROSECONDS);
    outstandingTasks -= static_cast<uint64>(finished);
    if (queue.isCancelled()) {
        if (std::exception_ptr error = queue.getError()) {
            std::rethrow_exception(error);
        }
    }
    checkCancelled();
}

void Scheduler::awaitOutstandingTasks() {
    while (outstandingTasks > 0) {
        auto finished = queue.done.waitMany(static_cast<int64>(outstandingTasks), WAIT_MICROSECONDS);
        outstandingTasks -= static_cast<uint64>(finished);
    }
}

const PhysicalAtomProfiler& Scheduler::getAtomProfiler() {
    for (; mergedContexts < threadContexts.size(); mergedContexts++) {
        mergedProfile.append(threadContexts[mergedContexts]->profiler);
    }
    return mergedProfile;
}

void Scheduler::clearThreadContexts() {
    threadContexts.clear();
    mergedProfile = PhysicalAtomProfiler();
    mergedContexts = 0;
}

} // namespace orvane
