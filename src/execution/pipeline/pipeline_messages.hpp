#pragma once

namespace orvane {

// Messages of the operator interface, the pipeline executor and the scheduler, shared by code
// and tests.
inline constexpr const char* GENERAL_ATOM_EXECUTE_ERROR = "Calling execute on general physical atom";
inline constexpr const char* GENERAL_ATOM_GET_DATA_ERROR = "Calling getData on general physical atom";
inline constexpr const char* GENERAL_ATOM_SINK_ERROR = "Calling sink on general physical atom";
inline constexpr const char* NO_WORKER_THREADS_ERROR = "The number of worker threads must be at least 1";
// Followed by the host's reason.
inline constexpr const char* WORKER_START_ERROR = "Could not start a worker thread: ";
inline constexpr const char* NO_RUNNING_WORKERS_ERROR = "Rules cannot run: no worker thread is running";
inline constexpr const char* RUN_CANCELLED = "the run was cancelled";
inline constexpr const char* TASK_QUEUE_ERROR = "Could not queue a task: the task queue is out of memory";

} // namespace orvane
