#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

class DataChunk;
class RowDataCollection;
class RowLayout;
class SelectionVector;
class Vector;
struct VectorData;

// Moves values between column vectors and rows in the format of a RowLayout, and compares
// stored rows with key columns. Rows are given as an ADDRESS vector of 8-byte row addresses.
// No operation keeps state or takes a lock; the stored rows must not change during a call.
//
// Key comparison across types is exact: DECIMALs meet at the larger of their scales (any
// other integer counts as scale 0), integers compare by value whatever their signedness, and
// an integer or DECIMAL equals a FLOAT or DOUBLE only when both denote the same number. NaN
// equals nothing. DATE, TIMESTAMP, BOOLEAN, HASH and ADDRESS compare by their stored integers.
//
// Every selection an operation narrows must own an index array of at least `count` entries;
// survivors are compacted into it in their input order. A no-match selection must have room
// for `count` entries beyond `noMatchCount`; failing candidates are appended there, so several
// key columns in turn collect all failures in one selection.
struct RowOperations {
    // Writes chunk row sel(i) into the row at address sel(i), for i below count: validity,
    // heap entries for long strings (placed in heap, which must keep its blocks pinned) and
    // cells. The caller owns the target rows.
    static void scatter(DataChunk& columns, VectorData columnData[], const RowLayout& layout, Vector& rows,
                        RowDataCollection& heap, const SelectionVector& sel, uint64 count);

    // Reads the cell at columnOffset of row rowSel(k) into position resultSel(k) of result,
    // as result's storage type, with the validity of the row's bit columnIndex. result becomes
    // FLAT; long strings are copied into result's own string heap, so result does not depend
    // on the row storage.
    static void gather(Vector& rows, const SelectionVector& rowSel, Vector& result, const SelectionVector& resultSel,
                       uint64 count, uint64 columnOffset, uint64 columnIndex);
    // gather of column columnIndex of rows 0 .. count - 1 into positions 0 .. count - 1.
    static void fullScanColumn(const RowLayout& layout, Vector& rows, Vector& result, uint64 count,
                               uint64 columnIndex);

    // Join key equality: a NULL on either side never matches. Returns the number of candidates
    // equal in every key column (keys column i against layout column i).
    // Candidate j is chunk position p = sel[j], with row address entry p; a failure appends p.
    static uint64 equal(DataChunk& keys, VectorData keyData[], const RowLayout& layout, Vector& rows,
                        SelectionVector& sel, uint64 count, SelectionVector* noMatch, uint64& noMatchCount);
    // Pair j is chunk position p = probeSel[j] and row address entry rowSel[j]; both
    // selections are compacted in step. A failing pair appends its chunk position p.
    static uint64 equal(DataChunk& keys, VectorData keyData[], const RowLayout& layout, Vector& rows,
                        SelectionVector& probeSel, SelectionVector& rowSel, uint64 count, SelectionVector* noMatch,
                        uint64& noMatchCount);

    // One key column whose stored type is not the probe column's plain storage type; count is
    // narrowed in place. The forms follow the two equal overloads, with and without no-match
    // output.
    static void equalCrossType(Vector& probe, VectorData& probeData, const RowLayout& layout, Vector& rows,
                               SelectionVector& sel, uint64& count, uint64 column, SelectionVector* noMatch,
                               uint64& noMatchCount);
    static void equalCrossType(Vector& probe, VectorData& probeData, const RowLayout& layout, Vector& rows,
                               SelectionVector& sel, uint64& count, uint64 column);
    static void equalCrossType(Vector& probe, VectorData& probeData, const RowLayout& layout, Vector& rows,
                               SelectionVector& probeSel, SelectionVector& rowSel, uint64& count, uint64 column,
                               SelectionVector* noMatch, uint64& noMatchCount);
    static void equalCrossType(Vector& probe, VectorData& probeData, const RowLayout& layout, Vector& rows,
                               SelectionVector& probeSel, SelectionVector& rowSel, uint64& count, uint64 column);

    // Grouping and duplicate-elimination key equality: NULL equals NULL and differs from every
    // value. Candidate j is chunk position p = sel[j] with row address entry p.
    static uint64 notDistinctFrom(DataChunk& keys, VectorData keyData[], const RowLayout& layout, Vector& rows,
                                  SelectionVector& sel, uint64 count, SelectionVector* noMatch,
                                  uint64& noMatchCount);
    static void notDistinctFromCrossTypeWithNoMatch(Vector& probe, VectorData& probeData, const RowLayout& layout,
                                                    Vector& rows, SelectionVector& sel, uint64& count, uint64 column,
                                                    SelectionVector* noMatch, uint64& noMatchCount);
    static void notDistinctFromCrossType(Vector& probe, VectorData& probeData, const RowLayout& layout,
                                         Vector& rows, SelectionVector& sel, uint64& count, uint64 column);
};

} // namespace orvane
