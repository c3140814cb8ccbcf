#pragma once

#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

class Vector;
class SelectionVector;

// Whole-vector operations, dispatched on the storage type of their operands. Each group is
// defined in its own source files; declarations are gathered here.
struct VectorOperations {
    // Casts between value types.
    static void cast(Vector& source, Vector& result, uint64 count);
    static bool tryCast(Vector& source, Vector& result, uint64 count, std::string* errorText = nullptr);
};

} // namespace orvane
