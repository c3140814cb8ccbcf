#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/hash.hpp"
#include "core/vector_kinds.hpp"
#include "core/vector_operations.hpp"

using namespace orvane;

namespace {

const LogicalType INTEGER_TYPE(LogicalTypeId::INTEGER);
const LogicalType BIGINT_TYPE(LogicalTypeId::BIGINT);
const LogicalType STRING_TYPE(LogicalTypeId::STRING);

// A chunk of one INTEGER column holding start, start + 1, ... and a STRING column with their texts.
DataChunk numbered(uint64 rows, int32 start = 0) {
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>{INTEGER_TYPE, STRING_TYPE});
    if (rows > chunk.capacity) {
        chunk.resize(rows);
    }
    for (uint64 i = 0; i < rows; i++) {
        int32 number = start + static_cast<int32>(i);
        chunk.setValue(0, i, Value(number));
        chunk.setValue(1, i, Value("row number " + std::to_string(number)));
    }
    chunk.count = rows;
    return chunk;
}

void expectNumbered(const DataChunk& chunk, const std::vector<int32>& numbers) {
    ASSERT_EQ(chunk.count, numbers.size());
    for (uint64 i = 0; i < numbers.size(); i++) {
        EXPECT_EQ(chunk.getValue(0, i), Value(numbers[i])) << i;
        EXPECT_EQ(chunk.getValue(1, i), Value("row number " + std::to_string(numbers[i]))) << i;
    }
}

std::vector<int32> range(int32 from, int32 to) {
    std::vector<int32> numbers;
    for (int32 n = from; n < to; n++) {
        numbers.push_back(n);
    }
    return numbers;
}

uint64 hashAt(const Vector& hashes, uint64 row) { return reinterpret_cast<const uint64*>(hashes.getData())[row]; }

} // namespace

TEST(DataChunkTest, InitializationAndMoves) {
    DataChunk chunk;
    EXPECT_EQ(chunk.capacity, STANDARD_VECTOR_SIZE);
    EXPECT_EQ(chunk.count, 0U);
    chunk.initialize(std::vector<PhysicalType>{PhysicalType::INTEGER, PhysicalType::DOUBLE, PhysicalType::STRING});
    ASSERT_EQ(chunk.columnCount(), 3U);
    for (const Vector& column : chunk.columns) {
        EXPECT_EQ(column.getVectorType(), VectorType::FLAT);
        EXPECT_NE(column.getData(), nullptr);
    }
    EXPECT_EQ(chunk.getTypes()[1], LogicalType(LogicalTypeId::DOUBLE));

    DataChunk moved(std::move(chunk));
    EXPECT_EQ(moved.columnCount(), 3U);
    EXPECT_EQ(chunk.columnCount(), 0U);
    EXPECT_EQ(chunk.capacity, 0U);

    DataChunk partial;
    partial.initialize(std::vector<LogicalType>{INTEGER_TYPE, BIGINT_TYPE}, {1});
    EXPECT_EQ(partial.columns[0].getData(), nullptr);
    EXPECT_NE(partial.columns[1].getData(), nullptr);
}

TEST(DataChunkTest, AppendGrowsToExactlyTheRowsNeeded) {
    DataChunk chunk = numbered(100);
    DataChunk other = numbered(1000, 100);
    chunk.append(other);
    EXPECT_EQ(chunk.capacity, 1100U);
    expectNumbered(chunk, range(0, 1100));

    DataChunk small = numbered(2);
    sel_t picked[] = {999, 5, 5};
    small.append(other, SelectionVector(picked), 3);
    expectNumbered(small, {0, 1, 1099, 105, 105});

    DataChunk empty;
    empty.initialize(std::vector<LogicalType>{INTEGER_TYPE, STRING_TYPE});
    small.append(empty, SelectionVector(picked), 3);
    EXPECT_EQ(small.count, 5U);
}

TEST(DataChunkTest, CopyAndSplit) {
    DataChunk chunk = numbered(30);
    DataChunk target;
    target.initialize(chunk.getTypes());
    chunk.copy(target, 10);
    expectNumbered(target, range(10, 30));

    // A target sized for 1024 rows takes all rows of a larger chunk.
    DataChunk large = numbered(1500);
    DataChunk largeTarget;
    largeTarget.initialize(large.getTypes());
    large.copy(largeTarget, 0);
    expectNumbered(largeTarget, range(0, 1500));

    sel_t picked[] = {4, 2, 7};
    DataChunk selected;
    selected.initialize(chunk.getTypes());
    chunk.copy(selected, SelectionVector(picked), 3, 1);
    expectNumbered(selected, {2, 7});

    DataChunk three;
    three.initialize(std::vector<LogicalType>{INTEGER_TYPE, BIGINT_TYPE, STRING_TYPE});
    three.count = 4;
    DataChunk rest;
    three.split(rest, 1);
    EXPECT_EQ(three.columnCount(), 1U);
    ASSERT_EQ(rest.columnCount(), 2U);
    EXPECT_EQ(rest.columns[0].getType(), BIGINT_TYPE);
    EXPECT_EQ(rest.count, 4U);
    DataChunk none;
    three.split(none, 5);
    EXPECT_EQ(none.columnCount(), 0U);
    EXPECT_EQ(none.count, 4U);
}

TEST(DataChunkTest, ResetRestoresFreshColumns) {
    DataChunk bare;
    bare.count = 7;
    bare.reset();
    EXPECT_EQ(bare.count, 7U);

    DataChunk chunk = numbered(1500);
    sel_t picked[] = {1};
    chunk.slice(SelectionVector(picked), 1);
    chunk.reset();
    EXPECT_EQ(chunk.count, 0U);
    EXPECT_EQ(chunk.capacity, STANDARD_VECTOR_SIZE);
    for (const Vector& column : chunk.columns) {
        EXPECT_EQ(column.getVectorType(), VectorType::FLAT);
    }

    chunk.reset({0});
    EXPECT_NE(chunk.columns[0].getData(), nullptr);
    EXPECT_EQ(chunk.columns[1].getData(), nullptr);
}

TEST(DataChunkTest, ReferenceAndCloneShareValues) {
    DataChunk chunk = numbered(3);
    std::unique_ptr<DataChunk> clone = chunk.clone();
    clone->setValue(0, 1, Value(int32(42)));
    EXPECT_EQ(chunk.getValue(0, 1), Value(int32(42)));
    EXPECT_EQ(clone->count, 3U);

    DataChunk view;
    view.initAndReference(chunk, {1});
    ASSERT_EQ(view.columnCount(), 1U);
    EXPECT_EQ(view.getValue(0, 2), Value("row number 2"));
}

TEST(DataChunkTest, SlicingSharesMergedSelections) {
    DataChunk chunk = numbered(10);
    sel_t first[] = {9, 8, 7, 6};
    chunk.slice(SelectionVector(first), 4);
    sel_t second[] = {3, 0};
    chunk.slice(SelectionVector(second), 2);
    expectNumbered(chunk, {6, 9});
    EXPECT_EQ(DictionaryVector::selVector(chunk.columns[0]).data(), DictionaryVector::selVector(chunk.columns[1]).data());

    // Slicing into another chunk at a column offset.
    DataChunk wide;
    wide.initializeEmpty(std::vector<LogicalType>{BIGINT_TYPE, INTEGER_TYPE, STRING_TYPE});
    sel_t third[] = {1};
    wide.slice(chunk, SelectionVector(third), 1, 1);
    EXPECT_EQ(wide.count, 1U);
    EXPECT_EQ(wide.getValue(1, 0), Value(int32(9)));
    EXPECT_EQ(wide.getValue(2, 0), Value("row number 9"));
    // The source chunk is not changed by slicing into another.
    expectNumbered(chunk, {6, 9});
}

TEST(DataChunkTest, HashFoldsColumnsInOrder) {
    DataChunk empty;
    Vector result(LogicalType(LogicalTypeId::HASH));
    reinterpret_cast<uint64*>(result.getData())[0] = 5;
    empty.hash(result);
    EXPECT_EQ(hashAt(result, 0), 5U);

    DataChunk chunk = numbered(2);
    chunk.hash(result);
    std::string text = "row number 1";
    uint64 expected = Hash(text.data(), text.size()) ^ (Hash<int32>(1) * HASH_MULTIPLIER);
    EXPECT_EQ(hashAt(result, 1), expected);
    chunk.hash(result, {1, 0});
    EXPECT_EQ(hashAt(result, 1), Hash<int32>(1) ^ (Hash(text.data(), text.size()) * HASH_MULTIPLIER));
}

TEST(DataChunkTest, CastKeepsNullsAndComparesWholeTypes) {
    for (bool dictionary : {false, true}) {
        DataChunk chunk;
        chunk.initialize(std::vector<LogicalType>{INTEGER_TYPE});
        for (int32 i = 0; i < 5; i++) {
            chunk.setValue(0, i, i == 3 ? Value::null() : Value(i * 10));
        }
        chunk.count = 5;
        // The dictionary borrows this array, which lives as long as the chunk is read.
        sel_t reversed[] = {4, 3, 2, 1, 0};
        if (dictionary) {
            chunk.slice(SelectionVector(reversed), 5);
        }
        chunk.cast(std::vector<LogicalType>{BIGINT_TYPE});
        EXPECT_EQ(chunk.columns[0].getType(), BIGINT_TYPE);
        uint64 nullRow = dictionary ? 1 : 3;
        for (uint64 row = 0; row < 5; row++) {
            uint64 source = dictionary ? 4 - row : row;
            Value expected = row == nullRow ? Value::null() : Value(int64(source * 10));
            EXPECT_EQ(chunk.getValue(0, row), expected) << dictionary << " " << row;
        }
    }

    // Equal ids but different decimal scales are converted.
    DataChunk decimals;
    decimals.initialize(std::vector<LogicalType>{LogicalType::createDecimal(9, 2)});
    decimals.setValue(0, 0, Value(int32(150)));
    decimals.count = 1;
    decimals.cast(std::vector<LogicalType>{LogicalType::createDecimal(9, 3)});
    EXPECT_EQ(decimals.columns[0].getType(), LogicalType::createDecimal(9, 3));
    EXPECT_EQ(decimals.getValue(0, 0), Value(int32(1500)));

    // Equal types are referenced, not converted.
    DataChunk source = numbered(3);
    DataChunk target;
    target.initialize(source.getTypes());
    source.cast(target);
    EXPECT_EQ(target.columns[0].getData(), source.columns[0].getData());
}

TEST(DataChunkTest, CastIntoAnotherChunk) {
    // The source holds more rows than the target was sized for, and the target still has
    // NULLs from earlier contents.
    const uint64 rows = 1500;
    DataChunk source;
    source.initialize(std::vector<LogicalType>{INTEGER_TYPE});
    source.resize(rows);
    for (uint64 row = 0; row < rows; row++) {
        source.setValue(0, row, row == 7 ? Value::null() : Value(int32(row)));
    }
    source.count = rows;
    DataChunk target;
    target.initialize(std::vector<LogicalType>{BIGINT_TYPE});
    target.setValue(0, 0, Value::null());
    source.cast(target);
    target.count = rows;
    EXPECT_EQ(target.getValue(0, 0), Value(int64(0)));
    EXPECT_TRUE(target.getValue(0, 7).isNull());
    EXPECT_EQ(target.getValue(0, rows - 1), Value(int64(rows - 1)));
    EXPECT_GE(target.capacity, rows);
}

TEST(DataChunkTest, PrintableForm) {
    DataChunk chunk = numbered(1);
    std::string text = chunk.toString();
    EXPECT_EQ(text.rfind("Chunk - [2 Columns]\n", 0), 0U);
    EXPECT_NE(text.find("\n- "), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}
