#include "execution/operators/physical_nope_output.hpp"

#include "execution/pipeline/thread_context.hpp"

namespace orvane {

AtomResult PhysicalNopeOutput::sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                                    GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    thread.profiler.endPhysicalAtom(input);
    return AtomResult::DONE;
}

void PhysicalNopeOutput::finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    thread.profiler.endPhysicalAtomFinalize();
}

} // namespace orvane
