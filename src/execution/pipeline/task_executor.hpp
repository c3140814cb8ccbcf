#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/numeric_types.hpp"
#include "execution/pipeline/concurrent_queue.hpp"

namespace orvane {

// The worker threads of one evaluation call: started once, they take tasks from the queue
// for every batch of the call until stopped.
class TaskExecutor {
public:
    // Refuses a thread count of 0: nothing would ever run.
    TaskExecutor(ConcurrentQueue& queue, uint64 threads);
    // Stops and joins workers still running, as on an error leaving the evaluation call.
    ~TaskExecutor();
    TaskExecutor(const TaskExecutor&) = delete;
    TaskExecutor& operator=(const TaskExecutor&) = delete;

    // A failure to start a thread stops the workers already started and raises an error.
    void startThreads();
    // Clears every flag, wakes every worker with an empty task and joins them all.
    void stopThreadsAndJoin();

    // The worker loop: while its flag is set, wait up to 100 ms for a task and run it.
    static void executeForeverTask(ConcurrentQueue* queue, std::atomic<bool>* running);

    // The wait for a task is a safety net only: enqueueing wakes a worker at once.
    static constexpr int64 WAIT_MICROSECONDS = 100000;

private:
    uint64 threads;
    ConcurrentQueue* queue;
    std::vector<std::thread> workers;
    // One flag per worker, worker i reads only flag i; behind pointers so they never move.
    std::vector<std::unique_ptr<std::atomic<bool>>> running;
};

} // namespace orvane
