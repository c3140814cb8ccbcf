#pragma once

#include <memory>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

// The bind data of one table-function call site: made while planning, owned by the operator
// that runs the call and shared by all of its tasks. What a function changes in it while
// tasks run, it changes atomically or under a lock of its own.
class FunctionData {
public:
    virtual ~FunctionData() = default;

    // Raises a not-implemented error unless a derived class provides a copy.
    virtual std::unique_ptr<FunctionData> copy();
    virtual bool equals(const FunctionData& other);
    // Told once after binding, for a body atom: the rule column of each entry of the names the
    // bind returned, new columns included. A transformer that adds a column learns here where
    // the rule expects it.
    virtual void setAtomColumns(const std::vector<uint64>& columns) {}
};

// The per-task data of a table function, from its init callback to the end of the task. A
// function without per-task state may hand out an instance of this base itself.
class FunctionOperatorData {
public:
    virtual ~FunctionOperatorData() = default;
};

} // namespace orvane
