#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"

namespace orvane {

class PhysicalAtom;

// Time (seconds) and rows one atom accounted for.
struct AtomStatistics {
    // Pipeline calls: getData, execute, sink, and combine where the atom counts it so.
    double executeTime = 0;
    double finalizeTime = 0;
    double combineTime = 0;
    // Rows produced (sources, operators) or received (sinks).
    uint64 rows = 0;
};

// Per-atom statistics of one task, and the merger and renderer of those of many tasks. Each
// profiled atom operation starts a measurement when entered and ends it before returning;
// measurements are not nested. Entries are keyed by the atom's id, never by its address.
class PhysicalAtomProfiler {
public:
    PhysicalAtomProfiler() = default;
    // A copy holds the statistics only, never a measurement in progress.
    PhysicalAtomProfiler(const PhysicalAtomProfiler& other) : stats(other.stats) {}
    PhysicalAtomProfiler& operator=(const PhysicalAtomProfiler& other);

    // A disabled profiler measures nothing: starts and ends cost a branch each, without
    // reading the clock or looking up an entry. Profilers start enabled.
    void setEnabled(bool on) { enabled = on; }

    void startPhysicalAtom(const PhysicalAtom* atom) {
        if (enabled) {
            startMeasurement(*atom);
        }
    }
    // Each end adds the seconds since the latest start to one time of that atom.
    void endPhysicalAtom() {
        if (current != nullptr) {
            endExecute(nullptr);
        }
    }
    // Also adds the chunk's row count.
    void endPhysicalAtom(DataChunk& chunk) {
        if (current != nullptr) {
            endExecute(&chunk);
        }
    }
    void endPhysicalAtomFinalize();
    void endPhysicalAtomCombine();

    // Adds every entry of other to this profiler's entry of the same atom.
    void append(const PhysicalAtomProfiler& other);
    // The statistics of an atom, created with zeros on first use.
    AtomStatistics& statisticsOf(const PhysicalAtom& atom);

    // The report over every entry, in order of the atoms' creation.
    std::string toString() const;
    // The report with one line per listed atom, in list order; an atom that never reported
    // shows zeros.
    std::string toString(const std::vector<PhysicalAtom*>& atoms) const;

private:
    struct Entry {
        std::string name;
        AtomStatistics statistics;
    };

    Entry& entryOf(const PhysicalAtom& atom);
    void startMeasurement(const PhysicalAtom& atom);
    // Adds the execute time, and the chunk's rows when there is one.
    void endExecute(const DataChunk* chunk);
    // Seconds since the latest start; no current measurement gives nothing to add.
    AtomStatistics* endMeasurement(double& seconds);

    // The entry being measured, or null (map nodes keep their address).
    Entry* current = nullptr;
    bool enabled = true;
    int64 start = 0; // microseconds
    std::unordered_map<uint64, Entry> stats;
};

} // namespace orvane
