#pragma once

#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/orva_string.hpp"
#include "core/selection_vector.hpp"
#include "core/sort_key.hpp"
#include "core/types.hpp"
#include "core/col_modifier.hpp"

namespace orvane {

class Vector;

// Keeps, of all rows pushed into it, the `limit` rows that come first by their order columns,
// and hands them out sorted. Rows are compared by one byte-comparable sort key each; when the
// first order column is an integer, a 64-bit order code lets a full heap refuse most rows
// before any key is built. On equal keys the row that came first stays.
//
// A private heap belongs to one thread; combine into a shared heap is serialised by the caller.
class TopNHeap {
public:
    struct HeapEntry {
        // A copy of the row's key in retainedKeys (refreshed whenever that storage changes),
        // so it never points into a chunk that is refilled.
        OrvaString sortKey;
        uint64 row = 0;
        uint64 orderCode = 0;
        bool hasOrderCode = false;
    };

    TopNHeap(const std::vector<LogicalType>& types, const std::vector<ColModifier>& orderList, uint64 limit);

    // The order code of a flat vector of the first order column's storage type at position.
    uint64 orderCodeAt(const Vector& vector, uint64 position) const;
    // Adds the rows of a chunk of at most 1024 rows, refusing early what cannot enter.
    void sink(DataChunk& chunk);
    // Adds the rows of a chunk of at most 1024 rows.
    void sinkChunk(DataChunk& chunk);
    // Drops retained rows that no entry refers to; without force only once they pile up.
    void reduce(bool force);
    // Moves the best rows of another heap with the same types and order into this one.
    void combine(TopNHeap& other);
    // Sorts the entries; then getData reads them in order.
    void finalize();
    // The kept rows of the sorted order from position first on, at most 1024 of them; the
    // output (initialised empty with the heap's types) references the retained rows.
    void getData(DataChunk& output, uint64 first);

    uint64 size() const { return entries.size(); }
    std::string toString() const;

private:
    // Pushes an entry into the max-heap, evicting the largest when full.
    void push(const HeapEntry& entry);
    void sortEntries();
    // Points every entry whose row is at least firstRow at its key in retainedKeys.
    void refreshKeys(uint64 firstRow);
    // Makes room in the retained chunks for `extra` more rows, doubling their capacity.
    void reserveRetained(uint64 extra);

    std::vector<HeapEntry> entries;
    std::vector<LogicalType> types;
    std::vector<OrderModifiers> orderModifiers;
    std::vector<uint64> orderColumns;
    std::vector<LogicalType> orderTypes;
    uint64 limit;
    bool integerFirstKey = false;
    bool firstDescending = false;
    PhysicalType firstPhysicalType = PhysicalType::UNKNOWN;
    DataChunk retainedKeys;
    DataChunk retainedRows;
    DataChunk chunkKeys;
    SelectionVector admitted;
    SelectionVector survivors;
    bool sorted = false;
};

} // namespace orvane
