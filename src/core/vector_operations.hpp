#pragma once

#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

class Vector;
class SelectionVector;

// Whole-vector operations, dispatched on the storage type of their operands. Each group is
// defined in its own source files; declarations are gathered here.
struct VectorOperations {
    // Casts between value types. A CONSTANT source gives a CONSTANT result, any other a FLAT
    // one; NULL rows stay NULL. cast copies equal types and raises a generic error naming
    // the first value that does not convert; tryCast makes such rows NULL, returns false and
    // sets errorText to "Error during conversion!". Pairs without a conversion raise a
    // not-implemented error before any row is touched.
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

    // Comparison selections: split the rows named by sel (rows 0 .. count - 1 when null) into
    // those for which left OP right holds and the rest, writing row numbers in input order
    // into the given selections (each with room for count entries); return the true count.
    // A row NULL on either side is false. The first form fills only trueSel.
    static uint64 equals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                         SelectionVector* trueSel);
    static uint64 equals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                         SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount);
    static uint64 notEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                            SelectionVector* trueSel);
    static uint64 notEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                            SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount);
    static uint64 greaterThan(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                              SelectionVector* trueSel);
    static uint64 greaterThan(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                              SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount);
    static uint64 greaterThanEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                    SelectionVector* trueSel);
    static uint64 greaterThanEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                    SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount);
    static uint64 lessThan(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                           SelectionVector* trueSel);
    static uint64 lessThan(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                           SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount);
    static uint64 lessThanEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                 SelectionVector* trueSel);
    static uint64 lessThanEquals(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                 SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount);
    // The switches behind each comparison: operands of one storage type, and of different ones.
    static uint64 equalsSameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                 SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    static uint64 equalsCrossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                  SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    static uint64 notEqualsSameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                    SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    static uint64 notEqualsCrossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                     SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    static uint64 greaterThanSameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                      SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    static uint64 greaterThanCrossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                       SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    static uint64 greaterThanEqualsSameType(Vector& left, Vector& right, const SelectionVector* sel,
                                            uint64 count, SelectionVector* trueSel, SelectionVector* falseSel,
                                            uint64* falseCount);
    static uint64 greaterThanEqualsCrossType(Vector& left, Vector& right, const SelectionVector* sel,
                                             uint64 count, SelectionVector* trueSel, SelectionVector* falseSel,
                                             uint64* falseCount);
    static uint64 lessThanSameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                   SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    static uint64 lessThanCrossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                    SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    static uint64 lessThanEqualsSameType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                         SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    static uint64 lessThanEqualsCrossType(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                          SelectionVector* trueSel, SelectionVector* falseSel, uint64* falseCount);
    // NULL tests: they read validity only. The first form fills only trueSel.
    static uint64 isNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel);
    static uint64 isNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel,
                         SelectionVector* falseSel, uint64& falseCount);
    static uint64 isNotNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel);
    static uint64 isNotNull(Vector& vector, const SelectionVector* sel, uint64 count, SelectionVector* trueSel,
                            SelectionVector* falseSel, uint64& falseCount);
    // NULL-aware equality: notDistinctFrom selects the equal rows, then the rows NULL on both
    // sides; distinctFrom the rows where exactly one side is NULL or both differ.
    static uint64 notDistinctFrom(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                                  SelectionVector* resultSel);
    static uint64 distinctFrom(Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                               SelectionVector* resultSel);

    // Element-wise arithmetic into a result whose type the caller chose: row i of the result
    // combines row i of left and right. Three equal types take the same-type switch, every other
    // combination the cross-type switch, where each operand is brought to the result type on its
    // own. A type without a kernel raises "Unimplemented type for execute operation!".
    static void sum(Vector& left, Vector& right, Vector& result, uint64 count);
    static void sumSameType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void sumCrossType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void difference(Vector& left, Vector& right, Vector& result, uint64 count);
    static void differenceSameType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void differenceCrossType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void dot(Vector& left, Vector& right, Vector& result, uint64 count);
    static void dotSameType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void dotCrossType(Vector& left, Vector& right, Vector& result, uint64 count);
    // Integer and DECIMAL division and remainder by zero give NULL rows.
    static void division(Vector& left, Vector& right, Vector& result, uint64 count);
    static void divisionSameType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void divisionCrossType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void modulo(Vector& left, Vector& right, Vector& result, uint64 count);
    static void moduloSameType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void moduloCrossType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void lAnd(Vector& left, Vector& right, Vector& result, uint64 count);
    static void lAndSameType(Vector& left, Vector& right, Vector& result, uint64 count);
    static void lAndCrossType(Vector& left, Vector& right, Vector& result, uint64 count);
    // The arithmetic negation of the input in the result's signed or floating type; a value whose
    // negation the result type cannot hold gives a NULL row.
    static void negate(Vector& input, Vector& result, uint64 count);
    // The last step of the element-wise kernels: result rows become NULL where a row they were
    // computed from is NULL. Rows are only ever made NULL, never valid.
    static void mergeNulls(Vector& left, Vector& right, Vector& result, uint64 count);
    static void mergeUnaryNulls(Vector& input, Vector& result, uint64 count);
};

} // namespace orvane
