#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/sel_cache.hpp"
#include "core/selection_vector.hpp"
#include "core/types.hpp"
#include "core/value.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"

namespace orvane {

// A horizontal slice of a relation: one vector per column, all of `count` rows. Chunks are
// moved, never copied; referencing, cloning, slicing and splitting share the columns'
// buffers instead of copying values.
class DataChunk {
public:
    DataChunk() = default;
    DataChunk(DataChunk&& other) noexcept;
    DataChunk& operator=(DataChunk&& other) noexcept;
    DataChunk(const DataChunk&) = delete;
    DataChunk& operator=(const DataChunk&) = delete;

    // The initialisers append to the columns present; they are called on a chunk without
    // columns. Columns with storage hold STANDARD_VECTOR_SIZE values, not zeroed, all valid.
    void initialize(const std::vector<LogicalType>& types);
    void initialize(const std::vector<PhysicalType>& types);
    // Only the listed columns get storage; the others are empty, ready to reference another.
    void initialize(const std::vector<LogicalType>& types, const std::set<uint64>& withStorage);
    void initializeEmpty(const std::vector<LogicalType>& types);
    void initializeEmpty(const std::vector<PhysicalType>& types);
    void destroy();
    std::vector<LogicalType> getTypes() const;
    uint64 columnCount() const { return columns.size(); }

    // Column i references other's column i (or the column named by entry i of the list).
    void reference(DataChunk& other);
    void reference(DataChunk& other, const std::vector<uint64>& columnIndices);
    void initAndReference(DataChunk& other);
    void initAndReference(DataChunk& other, const std::vector<uint64>& columnIndices);
    // A chunk of the same types sharing every value with this one.
    std::unique_ptr<DataChunk> clone();

    Value getValue(uint64 column, uint64 row) const;
    void setValue(uint64 column, uint64 row, const Value& value);
    // Appends other's rows (or the selected ones) after this chunk's rows, growing the
    // columns to exactly the new row count when they are too small.
    void append(DataChunk& other);
    void append(DataChunk& other, const SelectionVector& sel, uint64 selCount);
    // Every column gets room for `newCapacity` rows, keeping its first `count` values.
    void resize(uint64 newCapacity);
    // Rows offset .. count - 1 into rows 0 .. of other, which has this chunk's types.
    void copy(DataChunk& other, uint64 offset = 0);
    void copy(DataChunk& other, const SelectionVector& sel, uint64 sourceCount, uint64 offset = 0);
    // Moves the columns from `index` on to the end of other's columns.
    void split(DataChunk& other, uint64 index);

    // Turns every column into a view of its rows chosen by sel.
    void slice(const SelectionVector& sel, uint64 selCount);
    // Column columnOffset + i becomes other's column i sliced by sel.
    void slice(DataChunk& other, const SelectionVector& sel, uint64 selCount, uint64 columnOffset = 0);
    // The target of other's column i is this chunk's column given by entry i of the list.
    void slice(DataChunk& other, const SelectionVector& sel, uint64 selCount,
               const std::vector<uint64>& columnIndices);

    // Fresh FLAT columns of the same types, count 0; a chunk without columns is untouched.
    void reset();
    // As reset(), but only the listed columns get storage.
    void reset(const std::vector<uint64>& columnIndices);
    void normalify();
    std::unique_ptr<VectorData[]> orrify();

    // Row hashes of all columns (or the listed ones, in list order) into a UBIGINT vector.
    void hash(Vector& result);
    void hash(Vector& result, const std::vector<uint64>& columnIndices);

    // Converts every column whose type differs from the target's; NULL rows stay NULL.
    void cast(const std::vector<LogicalType>& types);
    // Converts into other's columns (references where the types are equal); the caller
    // sets other's count.
    void cast(DataChunk& other);

    std::string toString() const;
    void verify() const {}

    std::vector<Vector> columns;
    uint64 count = 0;
    // Rows the columns' buffers can hold.
    uint64 capacity = STANDARD_VECTOR_SIZE;

private:
    void appendColumns(const std::vector<LogicalType>& types, const std::set<uint64>* withStorage);
    void sliceColumnInto(Vector& target, Vector& source, const SelectionVector& sel, uint64 selCount,
                         SelCache& cache);
};

} // namespace orvane
