#include "python/predicate_row_walk.hpp"

#include "engine/catalog/predicate_tables.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"

namespace orvane::python {

PredicateRowWalk::PredicateRowWalk(PredicateTables& tables)
    : tables_(tables), distinct_(tables.getPredicate()->isDistinct()) {
    tables_.initializeChunks();
}

uint64 PredicateRowWalk::rowCount() const {
    if (distinct_) {
        return tables_.getPartitionedPRLHashTable()->getSize();
    }
    return tables_.getChunks().getCount();
}

std::vector<DataChunk*> PredicateRowWalk::storedChunks() {
    std::vector<DataChunk*> chunks;
    if (distinct_) {
        return chunks;
    }
    ChunkCollection& stored = tables_.getChunks();
    chunks.reserve(stored.chunkCount());
    for (uint64 i = 0; i < stored.chunkCount(); i++) {
        chunks.push_back(&stored.getChunk(i));
    }
    return chunks;
}

void PredicateRowWalk::forEachChunk(const std::function<void(DataChunk&)>& consumer) {
    if (!distinct_) {
        ChunkCollection& chunks = tables_.getChunks();
        for (uint64 i = 0; i < chunks.chunkCount(); i++) {
            consumer(chunks.getChunk(i));
        }
        return;
    }
    // Created on first use from the stored rows, so a set predicate always reads from here.
    PartitionedPRLHashTable& rows = *tables_.getPartitionedPRLHashTable();
    DataChunk chunk;
    chunk.initialize(rows.getTypes());
    for (uint64 offset = 0; offset < rows.getSize(); offset += STANDARD_VECTOR_SIZE) {
        chunk.reset();
        rows.scan(offset, chunk, STANDARD_VECTOR_SIZE);
        if (chunk.count == 0) {
            break;
        }
        consumer(chunk);
    }
}

} // namespace orvane::python
