#pragma once

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

// Runs body(t) for every t in [0, threads): t = 0 on the calling thread, the others on threads
// of their own, and returns once all have ended. The first exception a body raises is raised
// on the caller afterwards; a body that wants the others to stop early tells them so itself
// before it rethrows.
template <class Body>
void runOnThreads(uint64 threads, Body&& body) {
    std::exception_ptr failure;
    std::mutex failureLock;
    auto guarded = [&](uint64 t) {
        try {
            body(t);
        } catch (...) {
            std::lock_guard<std::mutex> guard(failureLock);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads > 0 ? threads - 1 : 0);
    for (uint64 t = 1; t < threads; t++) {
        helpers.emplace_back(guarded, t);
    }
    guarded(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace orvane
