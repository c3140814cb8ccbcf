#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// What a source's getData, an operator's execute and a sink's sink answer the executor.
enum class AtomResult : uint8 {
    // execute: done with the input; the output holds its last part. sink: continue.
    DONE = 0,
    // getData: a chunk was produced. execute: one part of the output; call again with the
    // same input once downstream consumed it. sink: continue.
    HAS_MORE = 1,
    // getData: nothing more for this task. execute, sink: stop this task's pipeline.
    FINISHED = 2,
};

} // namespace orvane
