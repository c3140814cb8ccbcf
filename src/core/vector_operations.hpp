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

    // Sequences written into a numeric vector, which becomes FLAT; never allocates. Through a
    // selection, row sel(i) receives the value of that row itself.
    static void generateSequence(Vector& vector, uint64 count, int64 start, int64 increment);
    static void generateSequence(Vector& vector, uint64 count, int64 start, int64 offset, int64 repeat,
                                 int64 end);
    static void generateSequence(Vector& vector, uint64 count, const SelectionVector& sel, int64 start,
                                 int64 increment);
    static void generateSequence(Vector& vector, uint64 count, const SelectionVector& sel, int64 start,
                                 int64 offset, int64 repeat, int64 end);

    // Row copies into the flat storage of a target of the same storage type: values, strings
    // (into the target's own heap) and NULL flags. Source positions sourceOffset ..
    // sourceCount - 1 go to target rows targetOffset, targetOffset + 1, ...
    static void copy(const Vector& source, Vector& target, uint64 sourceCount, uint64 sourceOffset,
                     uint64 targetOffset);
    // Source position i reads source row sel(i).
    static void copy(const Vector& source, Vector& target, const SelectionVector& sel, uint64 sourceCount,
                     uint64 sourceOffset, uint64 targetOffset);
    // The k-th copied row is written to target row targetSel(targetOffset + k) (identity when null).
    static void copy(const Vector& source, Vector& target, const SelectionVector& sel,
                     const SelectionVector* targetSel, uint64 sourceCount, uint64 sourceOffset,
                     uint64 targetOffset);

    // Row hashes into a UBIGINT vector; combineHash folds one more column into existing hashes.
    static void hash(Vector& input, Vector& result, uint64 count);
    static void hash(Vector& input, Vector& result, const SelectionVector& sel, uint64 count);
    static void combineHash(Vector& hashes, Vector& input, uint64 count);
    static void combineHash(Vector& hashes, Vector& input, const SelectionVector& sel, uint64 count);
};

} // namespace orvane
