#include "execution/pipeline/task_executor.hpp"

#include <system_error>

#include "core/error_handler.hpp"
#include "execution/pipeline/pipeline_messages.hpp"

namespace orvane {

TaskExecutor::TaskExecutor(ConcurrentQueue& queue, uint64 threads) : threads(threads), queue(&queue) {
    if (threads == 0) {
        ErrorHandler::errorGeneric(NO_WORKER_THREADS_ERROR);
    }
}

TaskExecutor::~TaskExecutor() { stopThreadsAndJoin(); }

void TaskExecutor::startThreads() {
    std::string failure;
    try {
        for (uint64 i = 0; i < threads; i++) {
            running.push_back(std::make_unique<std::atomic<bool>>(true));
            workers.emplace_back(executeForeverTask, queue, running.back().get());
            queue->workerCount++;
        }
    } catch (const std::system_error& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        // A flag without a thread is harmless: stopping clears it and joins only threads.
        stopThreadsAndJoin();
        ErrorHandler::errorGeneric(std::string(WORKER_START_ERROR) + failure);
    }
}

void TaskExecutor::stopThreadsAndJoin() {
    for (auto& flag : running) {
        flag->store(false);
    }
    for (uint64 i = 0; i < workers.size(); i++) {
        // A wake-up that cannot be queued only delays that worker by one wait.
        queue->tasks.enqueue(nullptr);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    queue->workerCount -= workers.size();
    workers.clear();
    running.clear();
}

void TaskExecutor::executeForeverTask(ConcurrentQueue* queue, std::atomic<bool>* running) {
    std::unique_ptr<Task> task;
    while (running->load(std::memory_order_acquire)) {
        if (!queue->tasks.wait_dequeue_timed(task, WAIT_MICROSECONDS) || !task) {
            continue;
        }
        if (!queue->isCancelled()) {
            try {
                task->run();
            } catch (...) {
                queue->fail(std::current_exception());
            }
        }
        // Let go of the task before reporting it, so that once the scheduler has counted
        // every task of a batch no worker holds anything of it.
        task.reset();
        queue->done.signal();
    }
}

} // namespace orvane
