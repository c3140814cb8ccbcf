#include "execution/pipeline/concurrent_queue.hpp"

namespace orvane {

void ConcurrentQueue::fail(std::exception_ptr failure) {
    {
        std::lock_guard<std::mutex> guard(errorLock);
        if (!error) {
            error = std::move(failure);
        }
    }
    cancel();
}

std::exception_ptr ConcurrentQueue::getError() {
    std::lock_guard<std::mutex> guard(errorLock);
    return error;
}

void ConcurrentQueue::resume() {
    std::lock_guard<std::mutex> guard(errorLock);
    error = nullptr;
    cancelled.store(false);
}

} // namespace orvane
