#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/value.hpp"

namespace orvane {

// An append-only in-memory table: a list of chunks of one list of column types. Rows
// appended row-wise fill the last chunk to STANDARD_VECTOR_SIZE rows before a new one
// starts; chunks appended whole or merged keep their sizes. Rows are addressed by one row
// number across all chunks.
class ChunkCollection {
public:
    ChunkCollection() = default;
    ChunkCollection(ChunkCollection&&) = default;
    ChunkCollection& operator=(ChunkCollection&&) = default;
    ChunkCollection(const ChunkCollection&) = delete;
    ChunkCollection& operator=(const ChunkCollection&) = delete;

    // Copies the chunk's rows in, topping up the last chunk first; a chunk of more than
    // STANDARD_VECTOR_SIZE rows is split over several chunks. The first rows fix the types.
    void append(DataChunk& chunk);
    // Takes the chunk itself as the next chunk, without copying its rows.
    void append(std::unique_ptr<DataChunk> chunk);
    // Copies the rows of every chunk of other; other is unchanged.
    void append(ChunkCollection& other);
    // Moves other's chunks in; other is left empty.
    void merge(ChunkCollection& other);
    // Puts other's columns beside this collection's columns, sharing their buffers. Both
    // hold the same chunk sizes, unless this collection is empty.
    void fuse(ChunkCollection& other);
    void swapChunks(uint64 first, uint64 second);

    Value getValue(uint64 column, uint64 row) const;
    void setValue(uint64 column, uint64 row, const Value& value);
    // Copies one cell, NULL included, into the target at targetOffset.
    void copyCell(uint64 column, uint64 row, Vector& target, uint64 targetOffset) const;
    // Same count, equal types and equal values row by row.
    bool equals(const ChunkCollection& other) const;
    std::string toString() const;
    void verify() const {}

    uint64 getCount() const { return count_; }
    const std::vector<LogicalType>& getTypes() const { return types_; }
    // Sets the column types; the caller converts the stored chunks to match.
    void setTypes(std::vector<LogicalType> types) { types_ = std::move(types); }
    uint64 chunkCount() const { return chunks_.size(); }
    // Chunks may be read and converted in place, but their row counts must not change.
    DataChunk& getChunk(uint64 index) { return *chunks_[index]; }
    const DataChunk& getChunk(uint64 index) const { return *chunks_[index]; }

private:
    struct CellLocation {
        uint64 chunk;
        uint64 row;
    };

    CellLocation locate(uint64 column, uint64 row) const;
    void checkTypes(const std::vector<LogicalType>& incoming) const;
    void appendRows(DataChunk& chunk, uint64 n);
    void addChunk(std::unique_ptr<DataChunk> chunk, bool fillable);
    // The starts of the chunks from `from` on, from those before it.
    void rebuildChunkStarts(uint64 from);

    uint64 count_ = 0;
    std::vector<std::unique_ptr<DataChunk>> chunks_;
    std::vector<LogicalType> types_;
    // First row of each chunk. Chunks appended whole or merged may be partial or hold more
    // than STANDARD_VECTOR_SIZE rows, so a row's chunk is not always row / 1024.
    std::vector<uint64> chunkStarts_;
    // True when the last chunk was filled row-wise by this collection and may be topped up.
    // A chunk taken whole may share its buffers with its producer, hold non-FLAT columns or
    // have less room, so it is never written into.
    bool lastChunkFillable_ = false;
};

} // namespace orvane
