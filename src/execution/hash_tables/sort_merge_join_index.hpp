#pragma once

#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/orva_string.hpp"
#include "core/types.hpp"
#include "core/vector.hpp"

namespace orvane {

class BufferManager;

// The build side of inequality joins: the rows of a predicate as sorted runs of at most 1024
// rows, each with one byte-comparable sort key per row for the join column and the order of
// its rows by that key. rangeFor finds, by binary search, the stretch of a run's order whose
// rows satisfy a comparison with a probe value. A NULL satisfies no comparison: rows with a
// NULL join value are never in a range, and a NULL probe value gets an empty range.
//
// A private index belongs to one thread; merging into a shared index is serialised by the
// caller; sealed runs are read by any number of threads.
class SortMergeJoinIndex {
public:
    // One sorted run.
    struct Piece {
        explicit Piece(const std::vector<LogicalType>& types);

        DataChunk chunk;
        // The sort key of each row's join value, at the row's position.
        Vector sortKeys;
        // Row positions sorted by sort key; rows with a NULL join value come last.
        std::vector<uint32> order;
        // The number of leading positions of order whose join value is not NULL.
        uint64 validCount = 0;
        // The smallest and largest key of a non-NULL join value; empty while the run is open.
        OrvaString minKey;
        OrvaString maxKey;
    };

    SortMergeJoinIndex(BufferManager& bufferManager, const std::vector<LogicalType>& types, uint64 keyColumn,
                       const std::vector<uint64>& payloads);

    uint64 getKeyColumn() const { return keyColumn; }
    const std::vector<uint64>& getPayloads() const { return payloads; }
    const std::vector<LogicalType>& getTypes() const { return types; }
    const std::vector<Piece>& getPieces() const { return pieces; }

    // Appends a chunk of at most 1024 rows in source column order, sealing runs as they fill.
    // A full chunk on an empty run is kept by reference: the caller must not refill it.
    void addChunk(DataChunk& chunk);
    // Moves the runs of another (finalized) index into this one.
    void mergeFrom(SortMergeJoinIndex& other);
    // Seals the open run.
    void finalize();

    // Sets [low, high) to the positions of piece.order whose rows satisfy
    // (probe value) binop (stored value), for binop <, <=, > or >=; key is the probe value's
    // ascending sort key.
    static void rangeFor(const Piece& piece, const OrvaString& key, Binop binop, uint64& low, uint64& high);

private:
    void resetOpen();
    void sealOpen();

    BufferManager& bufferManager;
    std::vector<LogicalType> types;
    uint64 keyColumn;
    std::vector<uint64> payloads;
    std::vector<Piece> pieces;
    Piece open;
};

} // namespace orvane
