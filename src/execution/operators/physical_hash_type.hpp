#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// The role of an atom that has a build side: the pipeline operator probing the structure,
// the sink filling it, or one of the sources reading it back.
enum class PhysicalHashType : uint8 {
    PROBE = 0,
    BUILD_SINK = 1,
    // Bucketed hash join only: the source of the rule that builds the table's directory.
    BUILD_DIRECTORY = 2,
    // Partitioned aggregate only: the source that scans the finished aggregate table.
    SCAN_SOURCE = 3,
};

} // namespace orvane
