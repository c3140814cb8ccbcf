#pragma once

#include <memory>

#include "core/chunk_collection.hpp"
#include "core/data_chunk.hpp"

namespace orvane {

// Collects output chunks keeping every chunk full except the last: full chunks are kept by
// reference to their buffers, partly filled ones are copied row by row into the last chunk.
class ChunksOutputCollector {
public:
    virtual ~ChunksOutputCollector() = default;

    virtual void collect(DataChunk& chunk);
    // Takes the chunk whole.
    virtual void collect(std::unique_ptr<DataChunk> chunk);

    ChunkCollection collection;
};

} // namespace orvane
