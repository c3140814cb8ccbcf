#include <gtest/gtest.h>

#include <random>

#include "execution/rows/row_cell.hpp"
#include "execution/rows/row_messages.hpp"
#include "row_test_support.hpp"

using namespace orvane;

namespace {

using RowScatterGatherTest = RowTest;

std::vector<LogicalType> everyType() {
    using enum LogicalTypeId;
    return {BOOLEAN, TINYINT, SMALLINT, INTEGER, BIGINT, UTINYINT, USMALLINT, UINTEGER, UBIGINT, FLOAT, DOUBLE,
            LogicalType::createDecimal(4, 1), LogicalType::createDecimal(9, 2), LogicalType::createDecimal(18, 3),
            LogicalType::createDate(), LogicalType::createTimestamp(), HASH, STRING, STRING};
}

// A text of the given length whose bytes depend on the seed.
std::string text(uint64 length, uint64 seed) {
    std::string result(length, ' ');
    for (uint64 i = 0; i < length; i++) {
        result[i] = char('a' + (seed * 7 + i) % 26);
    }
    return result;
}

// A random non-NULL value of the type's storage; strings cluster around the inline boundary
// and now and then exceed a heap block.
Value randomValue(const LogicalType& type, std::mt19937_64& random) {
    const uint64 bits = random();
    switch (type.getPhysicalType()) {
    case PhysicalType::TINYINT: return Value(int8(bits));
    case PhysicalType::SMALLINT: return Value(int16(bits));
    case PhysicalType::INTEGER: return Value(int32(bits));
    case PhysicalType::BIGINT: return Value(int64(bits));
    case PhysicalType::UTINYINT: return Value(uint8(type.id() == LogicalTypeId::BOOLEAN ? bits & 1 : bits));
    case PhysicalType::USMALLINT: return Value(uint16(bits));
    case PhysicalType::UINTEGER: return Value(uint32(bits));
    case PhysicalType::UBIGINT: return Value(uint64(bits));
    case PhysicalType::FLOAT: return Value(float(int32(bits)) / 7.0f);
    case PhysicalType::DOUBLE: return Value(double(int64(bits)) / 3.0);
    case PhysicalType::STRING: {
        static const uint64 lengths[] = {0, 1, 10, 11, 12, 13, 20, 40, 700};
        return Value(text(lengths[bits % 9], bits >> 8));
    }
    default: return Value::null();
    }
}

std::vector<std::vector<Value>> randomRows(const std::vector<LogicalType>& types, uint64 count,
                                           std::mt19937_64& random) {
    std::vector<std::vector<Value>> rows(count);
    for (auto& row : rows) {
        for (const LogicalType& type : types) {
            row.push_back(random() % 5 == 0 ? Value::null() : randomValue(type, random));
        }
    }
    return rows;
}

TEST_F(RowScatterGatherTest, EveryTypeRoundTripsWithNullsAcrossBlocks) {
    const uint64 seed = 20240611;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const std::vector<LogicalType> types = everyType();
    StoredRows stored(buffers, types, 64, 256);
    // A chunk above the vector size shows every per-call buffer follows the real row count.
    std::vector<std::vector<Value>> expected;
    for (uint64 count : {1500, 300, 7}) {
        auto rows = randomRows(types, count, random);
        auto chunk = makeChunk(types, rows);
        stored.append(*chunk);
        expected.insert(expected.end(), rows.begin(), rows.end());
    }
    EXPECT_GT(stored.rows->getBlocks().size(), 20u);
    EXPECT_GT(stored.heap->getBlocks().size(), 20u);

    const uint64 total = expected.size();
    Vector addresses = addressVector(stored.addresses);
    for (uint64 column = 0; column < types.size(); column++) {
        SCOPED_TRACE("column " + std::to_string(column));
        Vector result(types[column], total);
        RowOperations::gather(addresses, FlatVector::INCREMENTAL_SELECTION_VECTOR, result,
                              FlatVector::INCREMENTAL_SELECTION_VECTOR, total, stored.layout.offsets[column], column);
        for (uint64 row = 0; row < total; row++) {
            ASSERT_EQ(result.getValue(row), expected[row][column]) << "row " << row;
        }
    }
}

TEST_F(RowScatterGatherTest, LongStringsLieInTheRowHeapEntryInColumnOrder) {
    const std::vector<LogicalType> types = {LogicalTypeId::INTEGER, LogicalTypeId::STRING, LogicalTypeId::STRING,
                                            LogicalTypeId::STRING};
    StoredRows stored(buffers, types);
    const std::string eleven = text(11, 1);
    const std::string twelve = text(12, 2);
    const std::string thirty = text(30, 3);
    auto chunk = makeChunk(types, {{Value(int32(1)), Value(eleven), Value(twelve), Value(thirty)},
                                   {Value(int32(2)), Value(thirty), Value::null(), Value(eleven)},
                                   {Value(int32(3)), Value(""), Value(eleven), Value::null()}});
    stored.append(*chunk);

    struct Expected {
        uint32 entrySize;
        std::string heapBytes;
    };
    const std::vector<Expected> expected = {{4 + 12 + 30, twelve + thirty}, {4 + 30, thirty}, {4, ""}};
    for (uint64 row = 0; row < expected.size(); row++) {
        SCOPED_TRACE("row " + std::to_string(row));
        const data_ptr_t address = stored.addresses[row];
        const auto entry = loadCell<data_ptr_t>(address + stored.layout.heapPointerOffset);
        EXPECT_EQ(loadCell<uint32>(entry), expected[row].entrySize);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(entry) + 4, expected[row].entrySize - 4),
                  expected[row].heapBytes);
        for (uint64 column = 1; column < types.size(); column++) {
            const auto cell = loadCell<OrvaString>(address + stored.layout.offsets[column]);
            if (!cell.isInlined()) {
                EXPECT_GE(reinterpret_cast<data_ptr_t>(cell.pointer), entry + 4);
                EXPECT_LE(reinterpret_cast<data_ptr_t>(cell.pointer) + cell.length, entry + expected[row].entrySize);
            }
        }
    }
    // The 11-byte string stays whole in its cell; the 12-byte one points into the entry.
    const auto inlineCell = loadCell<OrvaString>(stored.addresses[0] + stored.layout.offsets[1]);
    EXPECT_TRUE(inlineCell.isInlined());
    EXPECT_EQ(inlineCell.getString(), eleven);
    EXPECT_EQ(inlineCell.pointer, nullptr);
    const auto longCell = loadCell<OrvaString>(stored.addresses[0] + stored.layout.offsets[2]);
    EXPECT_EQ(longCell.getString(), twelve);
}

TEST_F(RowScatterGatherTest, NullCellsHoldZeroBytesWhateverTheVectorHeld) {
    const std::vector<LogicalType> types = {LogicalTypeId::BIGINT, LogicalTypeId::STRING, LogicalTypeId::DOUBLE,
                                            LogicalTypeId::SMALLINT};
    StoredRows stored(buffers, types);
    // Two rows whose NULL positions hold different leftovers.
    auto chunk = makeChunk(types, {{Value(int64(77)), Value(text(40, 1)), Value(2.5), Value(int16(9))},
                                   {Value(int64(-5)), Value("short"), Value(-1.0), Value(int16(-3))}});
    for (uint64 column = 0; column < types.size(); column++) {
        for (uint64 row = 0; row < 2; row++) {
            chunk->columns[column].validity().setInvalid(row);
        }
    }
    stored.append(*chunk);
    const RowLayout& layout = stored.layout;
    for (data_ptr_t row : stored.addresses) {
        EXPECT_EQ(row[0] & 0x0F, 0);
        for (uint64 column = 0; column < types.size(); column++) {
            const uint64 width = getPhysicalTypeSize(types[column].getPhysicalType());
            const data_ptr_t cell = row + layout.offsets[column];
            EXPECT_EQ(std::count(cell, cell + width, 0), int64(width)) << "column " << column;
        }
        // Heap entries of NULL strings hold nothing but their size.
        EXPECT_EQ(loadCell<uint32>(loadCell<data_ptr_t>(row + layout.heapPointerOffset)), 4u);
    }
    // Apart from the heap pointer, the two rows are byte for byte the same, padding included.
    const data_ptr_t first = stored.addresses[0];
    const data_ptr_t second = stored.addresses[1];
    const uint64 afterPointer = layout.heapPointerOffset + 8;
    EXPECT_EQ(std::memcmp(first, second, layout.heapPointerOffset), 0);
    EXPECT_EQ(std::memcmp(first + afterPointer, second + afterPointer, layout.dataWidth - afterPointer), 0);
}

TEST_F(RowScatterGatherTest, GatheredStringsOwnTheirBytes) {
    const std::vector<LogicalType> types = {LogicalTypeId::STRING};
    const std::string longText = text(50, 4);
    Vector result(LogicalTypeId::STRING, 2);
    {
        StoredRows stored(buffers, types);
        auto chunk = makeChunk(types, {{Value(longText)}, {Value("tiny")}});
        stored.append(*chunk);
        Vector addresses = addressVector(stored.addresses);
        RowOperations::gather(addresses, FlatVector::INCREMENTAL_SELECTION_VECTOR, result,
                              FlatVector::INCREMENTAL_SELECTION_VECTOR, 2, stored.layout.offsets[0], 0);
        // Overwriting the stored bytes does not reach the gathered value.
        auto cell = loadCell<OrvaString>(stored.addresses[0] + stored.layout.offsets[0]);
        std::memset(cell.pointer, 'X', cell.length);
    }
    EXPECT_EQ(result.getValue(0), Value(longText));
    EXPECT_EQ(result.getValue(1), Value("tiny"));
}

TEST_F(RowScatterGatherTest, GatherFollowsBothSelectionsAndReplacesValidity) {
    std::vector<LogicalType> types(10, LogicalTypeId::INTEGER);
    StoredRows stored(buffers, types);
    std::vector<std::vector<Value>> rows;
    for (int32 row = 0; row < 6; row++) {
        std::vector<Value> values;
        for (int32 column = 0; column < 10; column++) {
            values.push_back(row == 2 && column == 9 ? Value::null() : Value(row * 100 + column));
        }
        rows.push_back(values);
    }
    auto chunk = makeChunk(types, rows);
    stored.append(*chunk);
    Vector addresses = addressVector(stored.addresses);

    // Column 9 has its validity bit in the second byte; row 2 is NULL there.
    Vector result(LogicalTypeId::INTEGER, 16);
    for (int32 i = 0; i < 16; i++) {
        result.setValue(i, Value(int32(-i)));
    }
    result.setInvalid(3);
    SelectionVector rowSel = selection({5, 2});
    SelectionVector resultSel = selection({0, 7});
    RowOperations::gather(addresses, rowSel, result, resultSel, 2, stored.layout.offsets[9], 9);
    EXPECT_EQ(result.getValue(0), Value(int32(509)));
    EXPECT_TRUE(result.getValue(7).isNull());
    for (int32 i = 1; i < 7; i++) {
        EXPECT_EQ(result.getValue(i), Value(int32(-i))) << i; // untouched and valid again
    }

    // Rows without NULLs leave the result without validity words.
    RowOperations::gather(addresses, rowSel, result, resultSel, 2, stored.layout.offsets[0], 0);
    EXPECT_FALSE(result.validity().hasWords());
    EXPECT_EQ(result.getValue(7), Value(int32(200)));

    Vector scanned(LogicalTypeId::INTEGER, 8);
    scanned.setValue(3, Value(int32(42)));
    RowOperations::fullScanColumn(stored.layout, addresses, scanned, 3, 4);
    EXPECT_EQ(scanned.getValue(0), Value(int32(4)));
    EXPECT_EQ(scanned.getValue(2), Value(int32(204)));
    EXPECT_EQ(scanned.getValue(3), Value(int32(42)));
}

TEST_F(RowScatterGatherTest, RefusedTypesAndMisfitInputsRaiseClearErrors) {
    StoredRows stored(buffers, {LogicalTypeId::INTEGER});
    Vector addresses = addressVector({});
    Vector unknown(LogicalType(PhysicalType::UNKNOWN, LogicalTypeId::UNKNOWN), false, false);
    const Raised gatherUnknown = raised([&] {
        RowOperations::gather(addresses, FlatVector::INCREMENTAL_SELECTION_VECTOR, unknown,
                              FlatVector::INCREMENTAL_SELECTION_VECTOR, 0, 1, 0);
    });
    EXPECT_EQ(gatherUnknown.code, NotImplementedException::CODE);
    EXPECT_EQ(gatherUnknown.message, GATHER_TYPE_ERROR);
    const Raised scanUnknown = raised([&] { RowOperations::fullScanColumn(stored.layout, addresses, unknown, 0, 0); });
    EXPECT_EQ(scanUnknown.message, FULL_SCAN_TYPE_ERROR);
    const Raised scanBeyond = raised([&] { RowOperations::fullScanColumn(stored.layout, addresses, unknown, 0, 1); });
    EXPECT_EQ(scanBeyond.message, ROW_COLUMN_INDEX_ERROR);

    // A BIGINT chunk column written into an INTEGER row column would misplace bytes.
    auto wide = makeChunk({LogicalTypeId::BIGINT}, {{Value(int64(1))}});
    EXPECT_EQ(raised([&] { stored.append(*wide); }).message, SCATTER_COLUMN_TYPE_ERROR);
    auto none = makeChunk({}, {});
    none->count = 1;
    EXPECT_EQ(raised([&] { stored.append(*none); }).message, SCATTER_COLUMN_COUNT_ERROR);

    // Rows point into their heap, so a heap that lets its blocks go is refused.
    StoredRows strings(buffers, {LogicalTypeId::STRING});
    strings.heap = std::make_unique<RowDataCollection>(buffers, 512, 1, false);
    auto chunk = makeChunk({LogicalTypeId::STRING}, {{Value(text(20, 1))}});
    EXPECT_EQ(raised([&] { strings.append(*chunk); }).message, SCATTER_HEAP_NOT_PINNED_ERROR);
}

TEST_F(RowScatterGatherTest, ZeroWidthRowsScatterWithoutTouchingMemory) {
    StoredRows stored(buffers, {});
    EXPECT_EQ(stored.layout.rowWidth, 0u);
    DataChunk chunk;
    chunk.count = 2000;
    stored.append(chunk);
    EXPECT_EQ(stored.addresses.size(), 2000u);
    EXPECT_EQ(stored.heap->getCount(), 0u);
}

} // namespace
