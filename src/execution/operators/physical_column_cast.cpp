#include "execution/operators/physical_column_cast.hpp"

#include "core/vector_operations.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

PhysicalColumnCast::PhysicalColumnCast(const std::vector<LogicalType>& types, std::vector<uint64>& sources,
                                       std::vector<uint64>& targets)
    : PhysicalAtom(types), sources(std::move(sources)), targets(std::move(targets)) {
    sources.clear();
    targets.clear();
}

AtomResult PhysicalColumnCast::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                       PhysicalAtomState&) const {
    thread.profiler.startPhysicalAtom(this);
    output.reference(input);
    if (input.count == 0) {
        output.count = 0;
    }
    for (uint64 i = 0; i < sources.size() && input.count > 0; i++) {
        Vector converted(types[targets[i]]);
        VectorOperations::cast(input.columns[sources[i]], converted, input.count);
        output.columns[targets[i]].reference(converted);
    }
    thread.profiler.endPhysicalAtom(output);
    return AtomResult::DONE;
}

std::string PhysicalColumnCast::toString() const {
    std::string text = getName() + "( ";
    for (uint64 i = 0; i < sources.size(); i++) {
        text += std::to_string(sources[i]) + " -> " + std::to_string(targets[i]) + ", ";
    }
    return text + ")";
}

} // namespace orvane
