#pragma once

#include <chrono>
#include <functional>

namespace orvane {

class OrvaneDB;

namespace python {

// The longest a pending signal (Ctrl-C) waits before the calling thread sees it.
inline constexpr std::chrono::milliseconds SIGNAL_CHECK_INTERVAL{50};

// Runs work on a thread of its own while the calling thread, which holds the interpreter
// lock, waits without it and checks Python's pending signals every SIGNAL_CHECK_INTERVAL.
// When a signal handler raises (KeyboardInterrupt), the engine's run is cancelled, the work
// awaited, and that Python error raised; the work's own outcome is dropped then. Otherwise
// the work's exception, if any, is rethrown here.
void runInterruptibly(OrvaneDB& engine, const std::function<void()>& work);

} // namespace python
} // namespace orvane
