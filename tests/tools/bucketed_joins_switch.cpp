#include "planner/physical/physical_optimizer.hpp"

// Linked into a test build of the command-line driver: every run plans its equality joins as
// bucketed hash joins and its other joins with a comparison as nested loops.
namespace {

const bool BUCKETED_JOINS = [] {
    orvane::PhysicalOptimizer::setBucketedJoinsForTesting(true);
    return true;
}();

} // namespace
