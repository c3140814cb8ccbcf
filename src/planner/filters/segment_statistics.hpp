#pragma once

#include <memory>

#include "planner/filters/base_statistics.hpp"

namespace orvane {

// The statistics of one column segment, updated value by value while it is written.
struct SegmentStatistics {
    std::unique_ptr<BaseStatistics> statistics;
};

} // namespace orvane
