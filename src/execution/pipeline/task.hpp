#pragma once

#include <memory>

#include "execution/pipeline/physical_rule_executor.hpp"

namespace orvane {

// One pipeline task of a rule: builds its executor's states and chunks on the worker thread
// and runs the pipeline.
class Task {
public:
    explicit Task(std::unique_ptr<PhysicalRuleExecutor> executor) : executor(std::move(executor)) {}
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual void run();

protected:
    std::unique_ptr<PhysicalRuleExecutor> executor;
};

// The single task finalizing a rule's source and sink after all its pipeline tasks.
class FinalizeTask : public Task {
public:
    using Task::Task;

    void run() override;
};

} // namespace orvane
