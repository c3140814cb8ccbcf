#include <gtest/gtest.h>

#include <string>

#include "engine/facade/function_profiler.hpp"

namespace orvane {
namespace {

TEST(FunctionProfilerTest, ReportsCallsTotalAndAverageInNameOrder) {
    FunctionProfiler& profiler = FunctionProfiler::instance();
    EXPECT_EQ(&profiler, &FunctionProfiler::instance());
    profiler.record("zeta", 3000000);
    profiler.record("alpha", 1500000);
    profiler.record("alpha", 500000);
    EXPECT_EQ(profiler.toString(), "alpha | calls=2 | total_ms=2.000000 | avg_us=1000.000000\n"
                                   "zeta | calls=1 | total_ms=3.000000 | avg_us=3000.000000\n");
}

} // namespace
} // namespace orvane
