#pragma once

#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

class Vector;
class SelectionVector;

// Whole-vector operations, dispatched on the storage type of their operands. Each group is
// defined in its own source files. The kernel families declare their entries in their own
// headers: operations/arithmetic/arithmetic_operations.hpp (sum, difference, dot, division,
// modulo, lAnd) and operations/comparison/comparisons.hpp (equals, lessThan, ...).
namespace VectorOperations {

// Casts between value types. A CONSTANT source gives a CONSTANT result, any other a FLAT
// one; NULL rows stay NULL. cast copies equal types and raises a generic error naming
// the first value that does not convert; tryCast makes such rows NULL, returns false and
// sets errorText to "Error during conversion!". Pairs without a conversion raise a
// not-implemented error before any row is touched.
void cast(Vector& source, Vector& result, uint64 count);
bool tryCast(Vector& source, Vector& result, uint64 count, std::string* errorText = nullptr);

// Sequences written into a numeric vector, which becomes FLAT; never allocates. Through a
// selection, row sel(i) receives the value of that row itself.
void generateSequence(Vector& vector, uint64 count, int64 start, int64 increment);
void generateSequence(Vector& vector, uint64 count, int64 start, int64 offset, int64 repeat,
                      int64 end);
void generateSequence(Vector& vector, uint64 count, const SelectionVector& sel, int64 start,
                      int64 increment);
void generateSequence(Vector& vector, uint64 count, const SelectionVector& sel, int64 start,
                      int64 offset, int64 repeat, int64 end);

// Row copies into the flat storage of a target of the same storage type: values, strings
// (into the target's own heap) and NULL flags. Source positions sourceOffset ..
// sourceCount - 1 go to target rows targetOffset, targetOffset + 1, ...
void copy(const Vector& source, Vector& target, uint64 sourceCount, uint64 sourceOffset,
          uint64 targetOffset);
// Source position i reads source row sel(i).
void copy(const Vector& source, Vector& target, const SelectionVector& sel, uint64 sourceCount,
          uint64 sourceOffset, uint64 targetOffset);
// The k-th copied row is written to target row targetSel(targetOffset + k) (identity when null).
void copy(const Vector& source, Vector& target, const SelectionVector& sel,
          const SelectionVector* targetSel, uint64 sourceCount, uint64 sourceOffset,
          uint64 targetOffset);

// Row hashes into a UBIGINT vector; combineHash folds one more column into existing hashes.
void hash(Vector& input, Vector& result, uint64 count);
void hash(Vector& input, Vector& result, const SelectionVector& sel, uint64 count);
void combineHash(Vector& hashes, Vector& input, uint64 count);
void combineHash(Vector& hashes, Vector& input, const SelectionVector& sel, uint64 count);

// NULL tests: they read validity only. The first form fills only trueSel.
uint64 isNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel);
uint64 isNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel,
              SelectionVector* falseSel, uint64& falseCount);
uint64 isNotNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel);
uint64 isNotNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel,
                 SelectionVector* falseSel, uint64& falseCount);
// NULL-aware equality: notDistinctFrom selects the equal rows, then the rows NULL on both
// sides; distinctFrom the rows where exactly one side is NULL or both differ.
uint64 notDistinctFrom(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                       SelectionVector* resultSel);
uint64 distinctFrom(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                    SelectionVector* resultSel);

// The arithmetic negation of the input in the result's signed or floating type; a value whose
// negation the result type cannot hold gives a NULL row.
void negate(Vector& input, Vector& result, uint64 count);
// The last step of the element-wise kernels: result rows become NULL where a row they were
// computed from is NULL. Rows are only ever made NULL, never valid.
void mergeNulls(Vector& left, Vector& right, Vector& result, uint64 count);
void mergeUnaryNulls(Vector& input, Vector& result, uint64 count);

} // namespace VectorOperations

} // namespace orvane
