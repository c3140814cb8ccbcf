#include "execution/pipeline/physical_atom_profiler.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "execution/pipeline/physical_atom.hpp"

namespace orvane {

namespace {

// A steady clock: a wall-clock adjustment during a measurement must not give negative times.
int64 nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Report layout: the text columns are 34, 14, 10, 10 and 10 wide, framed so that every line
// is 89 characters; box-drawing characters take no part in the padding.
constexpr const char* HORIZONTAL = "─";
constexpr uint64 INNER_WIDTH = 87;
constexpr uint64 NAME_WIDTH = 34;
constexpr uint64 ROWS_WIDTH = 14;
constexpr uint64 TIME_WIDTH = 10;
constexpr uint64 TOTAL_WIDTH = 86;

std::string horizontal(uint64 count) {
    std::string line;
    line.reserve(count * 3);
    for (uint64 i = 0; i < count; i++) {
        line += HORIZONTAL;
    }
    return line;
}

std::string cut(const std::string& text, uint64 width) {
    if (text.size() >= width) {
        return text.substr(0, width);
    }
    return text + std::string(width - text.size(), ' ');
}

std::string rightAligned(const std::string& text, uint64 width) {
    if (text.size() >= width) {
        return text;
    }
    return std::string(width - text.size(), ' ') + text;
}

// Decimal with a comma between groups of three digits counted from the right.
std::string formatRows(uint64 rows) {
    std::string digits = std::to_string(rows);
    std::string result;
    result.reserve(digits.size() + digits.size() / 3);
    for (uint64 i = 0; i < digits.size(); i++) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            result += ',';
        }
        result += digits[i];
    }
    return result;
}

std::string formatSeconds(double seconds) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.3fs", seconds);
    return buffer;
}

std::string tableLine(const std::string& name, const std::string& rows, const std::string& execute,
                      const std::string& finalize, const std::string& combine) {
    return "│ " + cut(name, NAME_WIDTH) + "│" + rightAligned(rows, ROWS_WIDTH) + " │" +
           rightAligned(execute, TIME_WIDTH) + " │" + rightAligned(finalize, TIME_WIDTH) + " │" +
           rightAligned(combine, TIME_WIDTH) + " │\n";
}

struct ReportLine {
    std::string name;
    AtomStatistics statistics;
};

std::string renderReport(const std::vector<ReportLine>& lines) {
    std::string report = "┌" + horizontal(INNER_WIDTH) + "┐\n";
    report += tableLine("Operator", "Rows", "Time", "Finalize", "Combine");
    report += "├" + horizontal(NAME_WIDTH + 1) + "┼" + horizontal(ROWS_WIDTH + 1) + "┼" +
              horizontal(TIME_WIDTH + 1) + "┼" + horizontal(TIME_WIDTH + 1) + "┼" + horizontal(TIME_WIDTH + 1) +
              "┤\n";
    double total = 0;
    for (const ReportLine& line : lines) {
        const AtomStatistics& statistics = line.statistics;
        report += tableLine(line.name, statistics.rows == 0 ? "0" : formatRows(statistics.rows),
                            formatSeconds(statistics.executeTime), formatSeconds(statistics.finalizeTime),
                            formatSeconds(statistics.combineTime));
        total += statistics.executeTime + statistics.finalizeTime + statistics.combineTime;
    }
    report += "├" + horizontal(INNER_WIDTH) + "┤\n";
    report += "│ " + cut("Total CPU time: " + formatSeconds(total), TOTAL_WIDTH) + "│\n";
    report += "└" + horizontal(INNER_WIDTH) + "┘\n";
    return report;
}

} // namespace

PhysicalAtomProfiler& PhysicalAtomProfiler::operator=(const PhysicalAtomProfiler& other) {
    if (this != &other) {
        stats = other.stats;
        current = nullptr;
    }
    return *this;
}

PhysicalAtomProfiler::Entry& PhysicalAtomProfiler::entryOf(const PhysicalAtom& atom) {
    auto found = stats.find(atom.getId());
    if (found != stats.end()) {
        return found->second;
    }
    // The name is taken once, when the atom first reports: the atom may be gone by the time
    // the report is rendered.
    return stats.emplace(atom.getId(), Entry{atom.getName(), AtomStatistics{}}).first->second;
}

AtomStatistics& PhysicalAtomProfiler::statisticsOf(const PhysicalAtom& atom) { return entryOf(atom).statistics; }

void PhysicalAtomProfiler::startMeasurement(const PhysicalAtom& atom) {
    current = &entryOf(atom);
    start = nowMicroseconds();
}

AtomStatistics* PhysicalAtomProfiler::endMeasurement(double& seconds) {
    if (current == nullptr) {
        return nullptr;
    }
    seconds = static_cast<double>(nowMicroseconds() - start) / 1000000.0;
    AtomStatistics* statistics = &current->statistics;
    current = nullptr;
    return statistics;
}

void PhysicalAtomProfiler::endExecute(const DataChunk* chunk) {
    double seconds = 0;
    if (AtomStatistics* statistics = endMeasurement(seconds)) {
        statistics->executeTime += seconds;
        statistics->rows += chunk != nullptr ? chunk->count : 0;
    }
}

void PhysicalAtomProfiler::endPhysicalAtomFinalize() {
    double seconds = 0;
    if (AtomStatistics* statistics = endMeasurement(seconds)) {
        statistics->finalizeTime += seconds;
    }
}

void PhysicalAtomProfiler::endPhysicalAtomCombine() {
    double seconds = 0;
    if (AtomStatistics* statistics = endMeasurement(seconds)) {
        statistics->combineTime += seconds;
    }
}

void PhysicalAtomProfiler::append(const PhysicalAtomProfiler& other) {
    for (const auto& [id, entry] : other.stats) {
        auto position = stats.find(id);
        if (position == stats.end()) {
            position = stats.emplace(id, Entry{entry.name, AtomStatistics{}}).first;
        }
        AtomStatistics& target = position->second.statistics;
        target.executeTime += entry.statistics.executeTime;
        target.finalizeTime += entry.statistics.finalizeTime;
        target.combineTime += entry.statistics.combineTime;
        target.rows += entry.statistics.rows;
    }
}

std::string PhysicalAtomProfiler::toString() const {
    std::vector<uint64> ids;
    ids.reserve(stats.size());
    for (const auto& [id, entry] : stats) {
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    std::vector<ReportLine> lines;
    lines.reserve(ids.size());
    for (uint64 id : ids) {
        const Entry& entry = stats.at(id);
        lines.push_back({entry.name, entry.statistics});
    }
    return renderReport(lines);
}

std::string PhysicalAtomProfiler::toString(const std::vector<PhysicalAtom*>& atoms) const {
    std::vector<ReportLine> lines;
    lines.reserve(atoms.size());
    for (const PhysicalAtom* atom : atoms) {
        auto found = stats.find(atom->getId());
        lines.push_back({atom->getName(), found == stats.end() ? AtomStatistics{} : found->second.statistics});
    }
    return renderReport(lines);
}

} // namespace orvane
