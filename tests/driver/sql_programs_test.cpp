#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "driver_runner.hpp"

namespace orvane::driver_test {
namespace {

using Lines = std::vector<std::string>;

// A SQL program file run by the driver: its result predicate is printed, its helpers are not;
// a refused query ends the run with the translation's message.
TEST(SqlProgramsTest, QueryOverCsvTablesPrintsItsResult) {
    ScratchDirectory scratch;
    std::ofstream(scratch / "a.csv") << "id,n\n1,5\n2,6\n3,7\n";
    std::ofstream(scratch / "b.csv") << "id,v\n1,4\n2,2\n3,9\n";
    const DriverResult result = runDriver("%@sql\nSELECT x.ID, y.V FROM '" + scratch / "a.csv" + "' AS x, '" +
                                              scratch / "b.csv" + "' AS y WHERE x.ID = y.ID AND y.V > 3",
                                          "-t 2");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.sortedOutLines(), (Lines{"query(1,4).", "query(3,9)."}));

    const DriverResult refused = runDriver("%@sql\nSELECT x.zz FROM '" + scratch / "a.csv" + "' AS x", "-t 2");
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.errHasLine("Column x.zz does not exist or is in conflict with other tables.")) << refused.err;
    EXPECT_EQ(refused.out, "");
}

} // namespace
} // namespace orvane::driver_test
