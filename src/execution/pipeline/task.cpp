#include "execution/pipeline/task.hpp"

namespace orvane {

void Task::run() {
    executor->initialize();
    executor->execute();
}

void FinalizeTask::run() { executor->finalize(); }

} // namespace orvane
