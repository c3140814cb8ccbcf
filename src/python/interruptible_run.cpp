#include "python/interruptible_run.hpp"

#include <future>

#include <pybind11/pybind11.h>

#include "engine/facade/orvane_db.hpp"

namespace orvane::python {

namespace py = pybind11;

void runInterruptibly(OrvaneDB& engine, const std::function<void()>& work) {
    std::future<void> done = std::async(std::launch::async, work);
    bool interrupted = false;
    {
        py::gil_scoped_release release;
        while (done.wait_for(SIGNAL_CHECK_INTERVAL) != std::future_status::ready) {
            if (interrupted) {
                continue;
            }
            py::gil_scoped_acquire acquire;
            if (PyErr_CheckSignals() != 0) {
                interrupted = true;
                engine.cancel();
            }
        }
    }
    if (!interrupted) {
        done.get();
        return;
    }
    // The run may have ended before it saw the request; the next run must not inherit it.
    engine.clearCancel();
    try {
        done.get();
    } catch (...) {
        // The interrupt is what the caller sees: the run's cancellation, or any failure that
        // raced with it, is superseded.
    }
    throw py::error_already_set();
}

} // namespace orvane::python
