#pragma once

#include <string>
#include <vector>

#include "execution/pipeline/physical_atom.hpp"

namespace orvane {

// Writes each source column, converted to the type of its target column, into the target
// column; every other column is passed on by reference. A rule's head columns are brought to
// the types of the head's table this way before its sink stores them; a value that does not
// convert raises an error rather than being stored wrongly.
class PhysicalColumnCast : public PhysicalAtom {
public:
    // sources[i] is cast into targets[i]; both lists are taken over.
    PhysicalColumnCast(const std::vector<LogicalType>& types, std::vector<uint64>& sources,
                       std::vector<uint64>& targets);

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override;
    std::string getName() const override { return "PHYSICAL_COLUMN_CAST"; }
    Rerun rerun() const override { return Rerun::AGAIN; }
    std::string toString() const override;

private:
    std::vector<uint64> sources;
    std::vector<uint64> targets;
};

} // namespace orvane
