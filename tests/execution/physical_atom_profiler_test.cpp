#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "execution/pipeline/physical_atom_profiler.hpp"
#include "pipeline_test_atoms.hpp"

using namespace orvane;

namespace {

class NamedAtom : public PhysicalAtom {
public:
    explicit NamedAtom(std::string name) : PhysicalAtom({LogicalTypeId::BIGINT}), name(std::move(name)) {}
    std::string getName() const override { return name; }

private:
    std::string name;
};

const char* const TOP = "┌───────────────────────────────────────────────────────────────────────────────────────┐\n";
const char* const HEADER = "│ Operator                          │          Rows │      Time │  Finalize │   Combine │\n";
const char* const COLUMNS = "├───────────────────────────────────┼───────────────┼───────────┼───────────┼───────────┤\n";
const char* const SEPARATOR = "├───────────────────────────────────────────────────────────────────────────────────────┤\n";
const char* const BOTTOM = "└───────────────────────────────────────────────────────────────────────────────────────┘\n";

std::string report(const std::vector<std::string>& atomLines, const std::string& totalLine) {
    std::string text = std::string(TOP) + HEADER + COLUMNS;
    for (const std::string& line : atomLines) {
        text += line;
    }
    return text + SEPARATOR + totalLine + BOTTOM;
}

TEST(PhysicalAtomProfilerTest, RendersTheReportLayout) {
    NamedAtom scan("PHYSICAL_CHUNK_SCAN");
    NamedAtom longName("PHYSICAL_EXPRESSION_WITH_A_VERY_LONG_NAME_X");
    NamedAtom output("PHYSICAL_CHUNK_OUTPUT");
    NamedAtom huge("HUGE_COUNT");
    NamedAtom silent("NEVER_REPORTED");

    PhysicalAtomProfiler profiler;
    // Three getData calls of 1024, 1024 and 10 rows, 0.4 ms each: summed before formatting.
    for (uint64 rows : {1024, 1024, 10}) {
        profiler.statisticsOf(scan).rows += rows;
        profiler.statisticsOf(scan).executeTime += 0.0004;
    }
    profiler.statisticsOf(longName) = {12.0, 0.0, 0.0042, 1234567};
    profiler.statisticsOf(output) = {0.5, 0.25, 0.125, 0};
    profiler.statisticsOf(huge).rows = 123456789012345;

    const std::string expected = report(
        {
            "│ PHYSICAL_CHUNK_SCAN               │         2,058 │    0.001s │    0.000s │    0.000s │\n",
            "│ PHYSICAL_EXPRESSION_WITH_A_VERY_LO│     1,234,567 │   12.000s │    0.000s │    0.004s │\n",
            "│ PHYSICAL_CHUNK_OUTPUT             │             0 │    0.500s │    0.250s │    0.125s │\n",
            "│ HUGE_COUNT                        │123,456,789,012,345 │    0.000s │    0.000s │    0.000s │\n",
            "│ NEVER_REPORTED                    │             0 │    0.000s │    0.000s │    0.000s │\n",
        },
        "│ Total CPU time: 12.880s                                                               │\n");
    EXPECT_EQ(profiler.toString({&scan, &longName, &output, &huge, &silent}), expected);
}

TEST(PhysicalAtomProfilerTest, EmptyReportStillHasItsFrame) {
    const std::string expected =
        report({}, "│ Total CPU time: 0.000s                                                                │\n");
    EXPECT_EQ(PhysicalAtomProfiler().toString(std::vector<PhysicalAtom*>{}), expected);
    EXPECT_EQ(PhysicalAtomProfiler().toString(), expected);
}

TEST(PhysicalAtomProfilerTest, MergingSumsPerAtom) {
    NamedAtom first("FIRST");
    NamedAtom second("SECOND");
    PhysicalAtomProfiler left;
    left.statisticsOf(first) = {1.0, 2.0, 3.0, 10};
    PhysicalAtomProfiler right;
    right.statisticsOf(first) = {0.5, 0.25, 0.125, 5};
    right.statisticsOf(second) = {4.0, 0.0, 0.0, 7};

    left.append(right);
    const AtomStatistics& merged = left.statisticsOf(first);
    EXPECT_EQ(merged.rows, 15U);
    EXPECT_DOUBLE_EQ(merged.executeTime, 1.5);
    EXPECT_DOUBLE_EQ(merged.finalizeTime, 2.25);
    EXPECT_DOUBLE_EQ(merged.combineTime, 3.125);
    EXPECT_EQ(left.statisticsOf(second).rows, 7U);
    EXPECT_DOUBLE_EQ(left.statisticsOf(second).executeTime, 4.0);
}

// Entries are listed in the order their atoms were made, under the name they had when they
// reported, even when the atom is gone by the time the report is rendered.
TEST(PhysicalAtomProfilerTest, ReportOverAllEntriesOutlivesItsAtoms) {
    PhysicalAtomProfiler profiler;
    auto early = std::make_unique<NamedAtom>("EARLY");
    NamedAtom late("LATE");
    profiler.statisticsOf(late).rows = 2;
    profiler.statisticsOf(*early).rows = 1;
    early.reset();
    const std::string expected = report(
        {
            "│ EARLY                             │             1 │    0.000s │    0.000s │    0.000s │\n",
            "│ LATE                              │             2 │    0.000s │    0.000s │    0.000s │\n",
        },
        "│ Total CPU time: 0.000s                                                                │\n");
    EXPECT_EQ(profiler.toString(), expected);
}

TEST(PhysicalAtomProfilerTest, MeasurementsGoToTheirOwnTimes) {
    NamedAtom atom("ATOM");
    PhysicalAtomProfiler profiler;
    DataChunk chunk;
    chunk.count = 7;
    const auto pause = std::chrono::milliseconds(2);

    profiler.startPhysicalAtom(&atom);
    std::this_thread::sleep_for(pause);
    profiler.endPhysicalAtom(chunk);
    profiler.startPhysicalAtom(&atom);
    std::this_thread::sleep_for(pause);
    profiler.endPhysicalAtomFinalize();
    profiler.startPhysicalAtom(&atom);
    std::this_thread::sleep_for(pause);
    profiler.endPhysicalAtomCombine();
    profiler.startPhysicalAtom(&atom);
    profiler.endPhysicalAtom();
    // An end without a start has nothing to end.
    profiler.endPhysicalAtom(chunk);

    const AtomStatistics& statistics = profiler.statisticsOf(atom);
    EXPECT_EQ(statistics.rows, 7U);
    EXPECT_GE(statistics.executeTime, 0.002);
    EXPECT_GE(statistics.finalizeTime, 0.002);
    EXPECT_GE(statistics.combineTime, 0.002);

    PhysicalAtomProfiler copy = profiler;
    copy.endPhysicalAtom(chunk);
    EXPECT_EQ(copy.statisticsOf(atom).rows, 7U);
}

} // namespace
