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
        for (const auto& group : bucketByPriority(rules)) {
            schedulePriorityRules(group);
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

void Scheduler::schedulePriorityRules(const std::vector<std::shared_ptr<PhysicalRule>>& group) {
    enum class Mark { RUNNING, FINALIZE_QUEUED, FINALIZED };
    std::vector<uint64> taskCounts;
    taskCounts.reserve(group.size());
    for (const auto& rule : group) {
        taskCounts.push_back(scheduleRule(rule));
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

uint64 Scheduler::scheduleRule(const std::shared_ptr<PhysicalRule>& rule) {
    uint64 tasks = rule->getSourceMaxThreads();
    rule->expectTasks(tasks);
    for (uint64 i = 0; i < tasks; i++) {
        enqueue(std::make_unique<Task>(std::make_unique<PhysicalRuleExecutor>(rule, newThreadContext())));
    }
    return tasks;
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
