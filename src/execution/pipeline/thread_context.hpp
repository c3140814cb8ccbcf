#pragma once

#include "execution/pipeline/physical_atom_profiler.hpp"

namespace orvane {

class ClientContext;

// What every atom operation of one task is given; only the thread running the task uses it.
struct ThreadContext {
    explicit ThreadContext(ClientContext* context) : context(context) {}

    ClientContext* context;
    PhysicalAtomProfiler profiler;
};

} // namespace orvane
