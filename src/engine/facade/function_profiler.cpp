#include "engine/facade/function_profiler.hpp"

namespace orvane {

FunctionProfiler& FunctionProfiler::instance() {
    static FunctionProfiler profiler;
    return profiler;
}

void FunctionProfiler::record(const std::string& name, int64 nanoseconds) {
    std::lock_guard<std::mutex> guard(mutex);
    Entry& entry = entries[name];
    entry.calls++;
    entry.totalNanoseconds += nanoseconds;
}

std::string FunctionProfiler::toString() const {
    std::lock_guard<std::mutex> guard(mutex);
    std::string report;
    for (const auto& [name, entry] : entries) {
        const double totalMilliseconds = static_cast<double>(entry.totalNanoseconds) / 1e6;
        const double calls = entry.calls == 0 ? 1.0 : static_cast<double>(entry.calls);
        report += name + " | calls=" + std::to_string(entry.calls) + " | total_ms=" +
                  std::to_string(totalMilliseconds) + " | avg_us=" + std::to_string(totalMilliseconds * 1000 / calls) +
                  "\n";
    }
    return report;
}

} // namespace orvane
