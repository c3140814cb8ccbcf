#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/chunk_collection.hpp"
#include "core/exception.hpp"

using namespace orvane;

namespace {

const LogicalType INTEGER_TYPE(LogicalTypeId::INTEGER);
const LogicalType BIGINT_TYPE(LogicalTypeId::BIGINT);
const LogicalType STRING_TYPE(LogicalTypeId::STRING);

// Column 0 holds the row's number, column 1 its text, NULL for multiples of 7.
Value textOf(int32 number) {
    return number % 7 == 0 ? Value::null() : Value("number " + std::to_string(number) + " as text");
}

std::unique_ptr<DataChunk> numbered(uint64 rows, int32 start, const LogicalType& second = STRING_TYPE) {
    auto chunk = std::make_unique<DataChunk>();
    chunk->initialize(std::vector<LogicalType>{INTEGER_TYPE, second});
    if (rows > chunk->capacity) {
        chunk->resize(rows);
    }
    for (uint64 i = 0; i < rows; i++) {
        int32 number = start + static_cast<int32>(i);
        chunk->setValue(0, i, Value(number));
        chunk->setValue(1, i, second == STRING_TYPE ? textOf(number) : Value(int64(number)));
    }
    chunk->count = rows;
    return chunk;
}

std::vector<uint64> chunkSizes(const ChunkCollection& collection) {
    std::vector<uint64> sizes;
    for (uint64 i = 0; i < collection.chunkCount(); i++) {
        sizes.push_back(collection.getChunk(i).count);
    }
    return sizes;
}

// Every cell of the collection against the numbers appended, in order.
void expectNumbers(const ChunkCollection& collection, const std::vector<int32>& numbers) {
    ASSERT_EQ(collection.getCount(), numbers.size());
    for (uint64 row = 0; row < numbers.size(); row++) {
        ASSERT_EQ(collection.getValue(0, row), Value(numbers[row])) << "row " << row;
        ASSERT_EQ(collection.getValue(1, row), textOf(numbers[row])) << "row " << row;
    }
}

void appendRange(std::vector<int32>& numbers, int32 start, uint64 rows) {
    for (uint64 i = 0; i < rows; i++) {
        numbers.push_back(start + static_cast<int32>(i));
    }
}

// A collection filled row-wise from chunks of the given sizes, numbered on from `start`.
ChunkCollection filled(const std::vector<uint64>& sizes, int32& start, std::vector<int32>& numbers) {
    ChunkCollection collection;
    for (uint64 size : sizes) {
        collection.append(*numbered(size, start));
        appendRange(numbers, start, size);
        start += static_cast<int32>(size);
    }
    return collection;
}

} // namespace

TEST(ChunkCollectionTest, RowWiseAppendsFillChunks) {
    std::vector<int32> numbers;
    int32 start = 0;
    ChunkCollection collection = filled({1000, 100, 1000}, start, numbers);
    EXPECT_EQ(chunkSizes(collection), (std::vector<uint64>{1024, 1024, 52}));
    EXPECT_EQ(collection.getValue(0, 1030), collection.getChunk(1).getValue(0, 6));
    expectNumbers(collection, numbers);

    // More than 1024 rows at once are split over full chunks.
    collection.append(*numbered(2500, start));
    appendRange(numbers, start, 2500);
    EXPECT_EQ(chunkSizes(collection), (std::vector<uint64>{1024, 1024, 1024, 1024, 504}));
    expectNumbers(collection, numbers);
}

TEST(ChunkCollectionTest, AppendsAreTypeChecked) {
    ChunkCollection collection;
    collection.append(*numbered(10, 0));
    auto expectRefused = [&](const std::string& message, auto&& append) {
        try {
            append();
            FAIL() << message;
        } catch (const NotImplementedException& e) {
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0U) << e.what();
        }
        EXPECT_EQ(collection.getCount(), 10U);
        EXPECT_EQ(collection.chunkCount(), 1U);
    };
    expectRefused("Type mismatch", [&] { collection.append(*numbered(3, 0, BIGINT_TYPE)); });
    expectRefused("Type mismatch", [&] { collection.append(numbered(3, 0, BIGINT_TYPE)); });
    expectRefused("Type mismatch", [&] {
        ChunkCollection other;
        other.append(*numbered(3, 0, BIGINT_TYPE));
        collection.merge(other);
    });
    DataChunk narrow;
    narrow.initialize(std::vector<LogicalType>{INTEGER_TYPE});
    narrow.count = 1;
    expectRefused("Column count mismatch", [&] { collection.append(narrow); });
}

TEST(ChunkCollectionTest, EmptyAppendsChangeNothing) {
    ChunkCollection collection;
    DataChunk empty;
    empty.initialize(std::vector<LogicalType>{INTEGER_TYPE});
    collection.append(empty);
    collection.append(std::make_unique<DataChunk>());
    EXPECT_TRUE(collection.getTypes().empty());
    EXPECT_EQ(collection.chunkCount(), 0U);
    EXPECT_EQ(collection.toString(), "ChunkCollection [ 0 ]");
}

TEST(ChunkCollectionTest, WholeChunksKeepTheirSizesAndCellsStayAddressable) {
    std::vector<int32> numbers;
    int32 start = 0;
    ChunkCollection collection = filled({100}, start, numbers);
    // A partial chunk taken whole, then one larger than a chunk.
    for (uint64 size : {300, 1500}) {
        collection.append(numbered(size, start));
        appendRange(numbers, start, size);
        start += static_cast<int32>(size);
    }
    // Row-wise rows never go into a chunk taken whole.
    collection.append(*numbered(50, start));
    appendRange(numbers, start, 50);
    start += 50;
    EXPECT_EQ(chunkSizes(collection), (std::vector<uint64>{100, 300, 1500, 50}));
    expectNumbers(collection, numbers);
    EXPECT_THROW(collection.getValue(0, numbers.size()), GenericException);
}

TEST(ChunkCollectionTest, ClonedChunkIsNotWrittenByLaterAppends) {
    auto produced = numbered(1024, 0);
    ChunkCollection collection;
    collection.append(numbered(10, 5000));
    auto clone = produced->clone();
    clone->count = 600;
    collection.append(std::move(clone));
    collection.append(*numbered(10, 9000));
    EXPECT_EQ(produced->getValue(0, 600), Value(int32(600)));
    EXPECT_EQ(collection.getValue(0, 610), Value(int32(9000)));
}

TEST(ChunkCollectionTest, MergeMovesChunks) {
    std::vector<int32> numbers;
    int32 start = 0;
    ChunkCollection collection = filled({1500}, start, numbers);
    ChunkCollection other = filled({1024}, start, numbers);
    // The partial last chunk is re-appended after other's chunks.
    std::vector<int32> expected(numbers.begin() + 1500, numbers.end());
    expected.insert(expected.begin(), numbers.begin(), numbers.begin() + 1024);
    expected.insert(expected.end(), numbers.begin() + 1024, numbers.begin() + 1500);
    collection.merge(other);
    EXPECT_EQ(chunkSizes(collection), (std::vector<uint64>{1024, 1024, 476}));
    EXPECT_EQ(collection.getCount(), 2524U);
    EXPECT_EQ(other.getCount(), 0U);
    EXPECT_EQ(other.chunkCount(), 0U);
    expectNumbers(collection, expected);

    ChunkCollection empty;
    ChunkCollection source = filled({300}, start, numbers);
    const DataChunk* chunk = &source.getChunk(0);
    empty.merge(source);
    EXPECT_EQ(&empty.getChunk(0), chunk);
}

TEST(ChunkCollectionTest, PartialChunksInsideStayAddressable) {
    // A merged partial chunk and a whole partial chunk end up inside the list; cells are
    // still found by row number.
    std::vector<int32> numbers;
    int32 start = 0;
    ChunkCollection collection = filled({1024}, start, numbers);
    ChunkCollection other;
    other.append(numbered(200, start));
    appendRange(numbers, start, 200);
    start += 200;
    collection.merge(other);
    collection.append(numbered(700, start));
    appendRange(numbers, start, 700);
    start += 700;
    collection.append(*numbered(2000, start));
    appendRange(numbers, start, 2000);
    EXPECT_EQ(chunkSizes(collection), (std::vector<uint64>{1024, 200, 700, 1024, 976}));
    expectNumbers(collection, numbers);
}

TEST(ChunkCollectionTest, FuseSharesColumns) {
    std::vector<int32> numbers;
    int32 start = 0;
    ChunkCollection left = filled({1024, 1024, 100}, start, numbers);
    int32 otherStart = 0;
    std::vector<int32> otherNumbers;
    ChunkCollection right = filled({1024, 1024, 100}, otherStart, otherNumbers);
    left.fuse(right);
    EXPECT_EQ(left.getTypes().size(), 4U);
    for (uint64 i = 0; i < left.chunkCount(); i++) {
        EXPECT_EQ(left.getChunk(i).columnCount(), 4U);
    }
    EXPECT_EQ(left.getValue(2, 2100), Value(int32(2100)));
    right.setValue(0, 5, Value(int32(-5)));
    EXPECT_EQ(left.getValue(2, 5), Value(int32(-5)));

    ChunkCollection empty;
    empty.fuse(right);
    EXPECT_EQ(empty.getCount(), right.getCount());
    EXPECT_EQ(empty.getTypes(), right.getTypes());

    ChunkCollection mismatched = filled({10}, start, numbers);
    EXPECT_THROW(mismatched.fuse(right), GenericException);
    EXPECT_EQ(mismatched.getTypes().size(), 2U);
}

TEST(ChunkCollectionTest, EqualsCopyCellAndSwap) {
    std::vector<int32> numbers;
    int32 start = 0;
    ChunkCollection first = filled({1500, 600}, start, numbers);
    start = 0;
    ChunkCollection second = filled({700, 700, 700}, start, numbers);
    EXPECT_TRUE(first.equals(second));
    second.setValue(1, 2099, Value("changed"));
    EXPECT_FALSE(first.equals(second));
    EXPECT_TRUE(ChunkCollection().equals(ChunkCollection()));

    Vector target(STRING_TYPE);
    first.copyCell(1, 2000, target, 5);
    EXPECT_EQ(target.getValue(5), textOf(2000));
    first.copyCell(1, 2002, target, 5);
    EXPECT_TRUE(target.getValue(5).isNull());

    first.swapChunks(0, 2);
    EXPECT_EQ(first.getValue(0, 0), Value(int32(2048)));
    EXPECT_EQ(first.getValue(0, 52), Value(int32(1024)));
    EXPECT_EQ(first.getValue(0, 2099), Value(int32(1023)));
    // Appends after a swap still land after the last row.
    first.append(*numbered(1, 5000));
    EXPECT_EQ(first.chunkCount(), 4U);
    EXPECT_EQ(first.getValue(0, 2100), Value(int32(5000)));
}

TEST(ChunkCollectionTest, PrintableForm) {
    ChunkCollection collection;
    collection.append(*numbered(2, 1));
    std::string text = collection.toString();
    EXPECT_EQ(text.rfind("ChunkCollection [ 2 ]: \nChunk - [2 Columns]\n", 0), 0U);
}
