#pragma once

#include <functional>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"

namespace orvane {

class PredicateTables;

namespace python {

// Reads the stored rows of one predicate in storage order: the chunk collection of a bag
// predicate, or the full distinct table of a set predicate 1024 rows at a time. Pending
// facts are loaded when the walk is made.
class PredicateRowWalk {
public:
    explicit PredicateRowWalk(PredicateTables& tables);

    // Every stored row. For a set predicate this is the full distinct table's size, never a
    // delta's, so a recursive predicate reports all its rows.
    uint64 rowCount() const;
    // Hands each chunk of rows to the consumer; a distinct table's rows come in one reused chunk.
    void forEachChunk(const std::function<void(DataChunk&)>& consumer);
    // Whether the rows are stored as chunks that storedChunks can hand out all at once.
    bool chunksStored() const { return !distinct_; }
    // The stored chunks of a bag predicate, in order; valid while the predicate is unchanged.
    std::vector<DataChunk*> storedChunks();

private:
    PredicateTables& tables_;
    bool distinct_;
};

} // namespace python
} // namespace orvane
