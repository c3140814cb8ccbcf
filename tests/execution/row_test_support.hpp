#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/allocator.hpp"
#include "core/data_chunk.hpp"
#include "core/exception.hpp"
#include "core/vector_kinds.hpp"
#include "engine/storage/buffer_manager.hpp"
#include "engine/storage/in_memory_block_manager.hpp"
#include "engine/storage/local_file_system.hpp"
#include "execution/rows/row_data_collection.hpp"
#include "execution/rows/row_layout.hpp"
#include "execution/rows/row_operations.hpp"

namespace orvane {

// A buffer manager without a memory limit: row blocks never leave memory.
class RowTest : public ::testing::Test {
protected:
    LocalFileSystem fileSystem;
    Allocator allocator;
    InMemoryBlockManager blockManager;
    BufferManager buffers{fileSystem, allocator, blockManager, "", std::numeric_limits<uint64>::max()};
};

// What an operation raises: the exception code (0 when nothing) and message.
struct Raised {
    int code = 0;
    std::string message;
};

template <class Operation>
Raised raised(Operation&& operation) {
    try {
        operation();
    } catch (const OrvaneException& error) {
        return {error.code(), error.what()};
    }
    return {};
}

// A FLAT chunk of the given types holding the rows (a row is one Value per column).
inline std::unique_ptr<DataChunk> makeChunk(const std::vector<LogicalType>& types,
                                            const std::vector<std::vector<Value>>& rows) {
    auto chunk = std::make_unique<DataChunk>();
    chunk->initialize(types);
    if (rows.size() > chunk->capacity) {
        chunk->resize(rows.size());
    }
    for (uint64 row = 0; row < rows.size(); row++) {
        for (uint64 column = 0; column < types.size(); column++) {
            chunk->setValue(column, row, rows[row][column]);
        }
    }
    chunk->count = rows.size();
    return chunk;
}

// An ADDRESS vector holding the given row addresses.
inline Vector addressVector(const std::vector<data_ptr_t>& addresses) {
    Vector vector(LogicalType(LogicalTypeId::ADDRESS), std::max<uint64>(addresses.size(), 1));
    for (uint64 i = 0; i < addresses.size(); i++) {
        reinterpret_cast<data_ptr_t*>(vector.getData())[i] = addresses[i];
    }
    return vector;
}

// A selection owning the given indices.
inline SelectionVector selection(const std::vector<sel_t>& indices) {
    SelectionVector sel(std::max<uint64>(indices.size(), 1));
    for (uint64 i = 0; i < indices.size(); i++) {
        sel.setIndex(i, indices[i]);
    }
    return sel;
}

// Rows of one layout, written by scatter into a fixed-size collection with their string heap,
// the way a row table keeps them. Small blocks make a few hundred rows span several blocks.
struct StoredRows {
    StoredRows(BufferManager& buffers, std::vector<LogicalType> types, uint64 rowsPerBlock = 64,
               uint64 heapBlockBytes = 512) {
        layout.initialize(std::move(types), true);
        rows = std::make_unique<RowDataCollection>(buffers, rowsPerBlock, layout.rowWidth, true);
        heap = std::make_unique<RowDataCollection>(buffers, heapBlockBytes, 1, true);
    }

    // Appends every row of the chunk; their addresses follow the earlier ones.
    void append(DataChunk& chunk) {
        std::vector<data_ptr_t> placed(chunk.count);
        rows->build(chunk.count, placed.data(), nullptr, nullptr);
        Vector targets = addressVector(placed);
        std::unique_ptr<VectorData[]> data = chunk.orrify();
        RowOperations::scatter(chunk, data.get(), layout, targets, *heap, FlatVector::INCREMENTAL_SELECTION_VECTOR,
                               chunk.count);
        addresses.insert(addresses.end(), placed.begin(), placed.end());
    }

    RowLayout layout;
    std::unique_ptr<RowDataCollection> rows;
    std::unique_ptr<RowDataCollection> heap;
    std::vector<data_ptr_t> addresses;
};

} // namespace orvane
