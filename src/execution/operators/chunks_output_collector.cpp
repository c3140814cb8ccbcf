#include "execution/operators/chunks_output_collector.hpp"

#include <utility>

namespace orvane {

void ChunksOutputCollector::collect(DataChunk& chunk) {
    if (chunk.count != STANDARD_VECTOR_SIZE) {
        collection.append(chunk);
        return;
    }
    collect(chunk.clone());
}

void ChunksOutputCollector::collect(std::unique_ptr<DataChunk> chunk) {
    collection.append(std::move(chunk));
    const uint64 chunks = collection.chunkCount();
    if (chunks >= 2 && collection.getChunk(chunks - 2).count != STANDARD_VECTOR_SIZE) {
        collection.swapChunks(chunks - 2, chunks - 1);
    }
}

} // namespace orvane
