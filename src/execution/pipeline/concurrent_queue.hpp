#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

#include <concurrentqueue/blockingconcurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

#include "core/numeric_types.hpp"
#include "execution/pipeline/task.hpp"

namespace orvane {

// The channel between the scheduler (one producer) and the workers: the tasks to run, a
// count of finished ones, and the first failure of the current batch. An empty task only
// wakes a worker.
class ConcurrentQueue {
public:
    static constexpr uint64 INITIAL_CAPACITY = 192;

    ConcurrentQueue() : tasks(INITIAL_CAPACITY), done(0) {}
    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;

    // Keeps the first error and cancels the rest of the batch.
    void fail(std::exception_ptr error);
    // Workers release the tasks they take without running them until resume().
    void cancel() { cancelled.store(true); }
    bool isCancelled() const { return cancelled.load(std::memory_order_acquire); }
    // The error kept by fail(), or null.
    std::exception_ptr getError();
    // Drops the error and lets workers run tasks again; called once no task is queued.
    void resume();

    moodycamel::BlockingConcurrentQueue<std::unique_ptr<Task>> tasks;
    // Signalled once per task a worker took and let go of, run or not.
    moodycamel::LightweightSemaphore done;
    // Workers started and not yet stopped; maintained by the TaskExecutor on the calling
    // thread, read by the scheduler on the same thread.
    uint64 workerCount = 0;

private:
    std::atomic<bool> cancelled{false};
    std::mutex errorLock;
    std::exception_ptr error;
};

} // namespace orvane
