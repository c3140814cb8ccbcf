#pragma once

#include <string>
#include <vector>

#include "execution/pipeline/physical_atom.hpp"

namespace orvane {

// A sink that discards what it is given, counting it in the profile: the sink of rules whose
// source does all the work, such as the directory build of a bucketed join table.
class PhysicalNopeOutput : public PhysicalAtom {
public:
    PhysicalNopeOutput(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                       std::vector<uint64>& selectedColumns)
        : PhysicalAtom(types, projectedColumns, selectedColumns) {}

    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override;
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override;
    bool isSink() const override { return true; }
    std::string getName() const override { return "PHYSICAL_NOPE"; }
    std::string toString() const override { return getName() + "( )"; }
};

} // namespace orvane
