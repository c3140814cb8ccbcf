#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/exception.hpp"
#include "core/vector.hpp"
#include "core/vector_kinds.hpp"
#include "core/vector_operations.hpp"

using namespace orvane;

namespace {

// Heap allocations made by this thread while counting is on; the replaced global operator
// new below lets a test prove that copying and hashing allocate per call, never per row.
thread_local bool countingAllocations = false;
thread_local uint64 allocations = 0;

} // namespace

// Kept out of line: inlined into callers, the compiler would pair their news with free().
__attribute__((noinline)) void* operator new(std::size_t size) {
    if (countingAllocations) {
        allocations++;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* memory) noexcept { std::free(memory); }
__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

const LogicalType INTEGER_TYPE(LogicalTypeId::INTEGER);
const LogicalType STRING_TYPE(LogicalTypeId::STRING);

Vector flatIntegers(const std::vector<std::optional<int32>>& rows, uint64 capacity = STANDARD_VECTOR_SIZE) {
    Vector vector(INTEGER_TYPE, capacity);
    for (uint64 i = 0; i < rows.size(); i++) {
        vector.setValue(i, rows[i] ? Value(*rows[i]) : Value::null());
    }
    return vector;
}

std::vector<std::optional<int32>> readIntegers(const Vector& vector, uint64 from, uint64 to) {
    std::vector<std::optional<int32>> rows;
    for (uint64 row = from; row < to; row++) {
        Value value = vector.getValue(row);
        rows.push_back(value.isNull() ? std::nullopt : std::optional<int32>(value.getValueUnsafe<int32>()));
    }
    return rows;
}

} // namespace

TEST(VectorCopyTest, EmptyRangeLeavesTargetUntouched) {
    Vector source = flatIntegers({1, 2, 3});
    Vector constantTarget(Value(int32(9)));
    VectorOperations::copy(source, constantTarget, 2, 2, 0);
    EXPECT_EQ(constantTarget.getVectorType(), VectorType::CONSTANT);
    EXPECT_EQ(constantTarget.getValue(0), Value(int32(9)));

    Vector flatTarget(INTEGER_TYPE);
    VectorOperations::copy(flatIntegers({std::nullopt}), flatTarget, 1, 1, 0);
    EXPECT_FALSE(flatTarget.validity().hasWords());
}

TEST(VectorCopyTest, OneRowReplacesConstantTargetWhateverTheOffset) {
    Vector source = flatIntegers({1, std::nullopt, 3});
    Vector target(Value(int32(9)));
    VectorOperations::copy(source, target, 3, 2, 5);
    EXPECT_EQ(target.getVectorType(), VectorType::CONSTANT);
    EXPECT_EQ(target.getValue(0), Value(int32(3)));
    VectorOperations::copy(source, target, 2, 1, 5);
    EXPECT_EQ(target.getVectorType(), VectorType::CONSTANT);
    EXPECT_TRUE(target.getValue(7).isNull());
}

TEST(VectorCopyTest, ConstantSourceRepeatsItsValueAndNullFlag) {
    for (bool isNull : {false, true}) {
        Vector source(isNull ? Value::null() : Value(int32(7)));
        Vector target = flatIntegers({0, 0, 0, 0, 0, 0});
        VectorOperations::copy(source, target, 3, 0, 2);
        std::optional<int32> expected = isNull ? std::nullopt : std::optional<int32>(7);
        EXPECT_EQ(readIntegers(target, 0, 6), (std::vector<std::optional<int32>>{0, 0, expected, expected, expected, 0}));
    }
}

TEST(VectorCopyTest, ValidityIsCarriedRowByRow) {
    // A source without words makes the copied rows valid and leaves the others alone.
    Vector target = flatIntegers({std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    VectorOperations::copy(flatIntegers({1, 2}), target, 2, 0, 1);
    EXPECT_EQ(readIntegers(target, 0, 4), (std::vector<std::optional<int32>>{std::nullopt, 1, 2, std::nullopt}));

    // A source with one NULL creates the target's words with only that bit cleared.
    Vector fresh(INTEGER_TYPE);
    VectorOperations::copy(flatIntegers({1, std::nullopt, 3}), fresh, 3, 0, 0);
    ASSERT_TRUE(fresh.validity().hasWords());
    for (uint64 row = 0; row < STANDARD_VECTOR_SIZE; row++) {
        EXPECT_EQ(fresh.validity().rowIsValid(row), row != 1) << row;
    }
}

TEST(VectorCopyTest, DictionaryReadsThroughItsSelection) {
    Vector source = flatIntegers({10, 20, 30});
    sel_t indices[] = {2, 0};
    source.slice(SelectionVector(indices), 2);
    Vector target(INTEGER_TYPE);
    VectorOperations::copy(source, target, 2, 0, 0);
    EXPECT_EQ(readIntegers(target, 0, 2), (std::vector<std::optional<int32>>{30, 10}));

    // With a selection of its own, the dictionary's selection is applied after it.
    sel_t outer[] = {1, 1, 0};
    VectorOperations::copy(source, target, SelectionVector(outer), 3, 1, 0);
    EXPECT_EQ(readIntegers(target, 0, 2), (std::vector<std::optional<int32>>{10, 30}));
}

TEST(VectorCopyTest, SequencesAreExpanded) {
    Vector source(INTEGER_TYPE);
    source.sequence(5, 3);
    Vector target(INTEGER_TYPE);
    VectorOperations::copy(source, target, 4, 1, 0);
    EXPECT_EQ(readIntegers(target, 0, 3), (std::vector<std::optional<int32>>{8, 11, 14}));

    sel_t rows[] = {3, 0};
    VectorOperations::copy(source, target, SelectionVector(rows), 2, 0, 0);
    EXPECT_EQ(readIntegers(target, 0, 2), (std::vector<std::optional<int32>>{14, 5}));

    Vector circular(INTEGER_TYPE);
    circular.sequence(1, 0, 2, 3);
    VectorOperations::copy(circular, target, 8, 0, 0);
    EXPECT_EQ(readIntegers(target, 0, 8), (std::vector<std::optional<int32>>{1, 1, 2, 2, 3, 3, 1, 1}));
}

TEST(VectorCopyTest, LongRunsUseTheirRealRowCount) {
    const uint64 rows = 3000;
    Vector sequence(INTEGER_TYPE);
    sequence.sequence(0, 1);
    Vector target(INTEGER_TYPE, rows);
    VectorOperations::copy(sequence, target, rows, 0, 0);
    EXPECT_EQ(target.getValue(rows - 1), Value(int32(rows - 1)));

    sel_t far[] = {2999, 1500};
    Vector picked(INTEGER_TYPE);
    VectorOperations::copy(sequence, picked, SelectionVector(far), 2, 0, 0);
    EXPECT_EQ(readIntegers(picked, 0, 2), (std::vector<std::optional<int32>>{2999, 1500}));

    Vector constant(INTEGER_TYPE, 1);
    constant.reference(Value::null());
    VectorOperations::copy(constant, target, rows, 0, 0);
    EXPECT_TRUE(target.getValue(rows - 1).isNull());
}

TEST(VectorCopyTest, TargetSelectionPlacesRows) {
    Vector target = flatIntegers({0, 0, 0, 0});
    sel_t targetRows[] = {3, 1};
    SelectionVector targetSel(targetRows);
    VectorOperations::copy(flatIntegers({5, std::nullopt}), target, FlatVector::INCREMENTAL_SELECTION_VECTOR, &targetSel,
                           2, 0, 0);
    EXPECT_EQ(readIntegers(target, 0, 4), (std::vector<std::optional<int32>>{0, std::nullopt, 0, 5}));
}

TEST(VectorCopyTest, StringsAreOwnedByTheTarget) {
    const std::string shortText(11, 'a');
    const std::string longText = "twelve bytes";
    Vector target(STRING_TYPE);
    {
        Vector source(STRING_TYPE);
        source.setValue(0, Value(shortText));
        source.setValue(1, Value(longText));
        VectorOperations::copy(source, target, 2, 0, 0);
    }
    auto* strings = reinterpret_cast<OrvaString*>(target.getData());
    EXPECT_TRUE(strings[0].isInlined());
    EXPECT_FALSE(strings[1].isInlined());
    EXPECT_EQ(strings[0].getString(), shortText);
    EXPECT_EQ(strings[1].getString(), longText);
}

TEST(VectorCopyTest, RefusesWhatItCannotCopy) {
    Vector unknown(LogicalType(PhysicalType::UNKNOWN, LogicalTypeId::UNKNOWN), nullptr);
    Vector target(INTEGER_TYPE);
    try {
        VectorOperations::copy(unknown, target, 1, 0, 0);
        FAIL();
    } catch (const NotImplementedException& e) {
        EXPECT_STREQ(e.what(), "Unimplemented type for copy!");
    }
    Vector bigints(LogicalType(LogicalTypeId::BIGINT));
    EXPECT_THROW(VectorOperations::copy(flatIntegers({1}), bigints, 1, 0, 0), GenericException);
    Vector constant(Value(int32(1)));
    EXPECT_THROW(VectorOperations::copy(flatIntegers({1, 2}), constant, 2, 0, 0), GenericException);
    EXPECT_EQ(constant.getValue(0), Value(int32(1)));
    Vector withoutStorage(INTEGER_TYPE, nullptr);
    EXPECT_THROW(VectorOperations::copy(flatIntegers({1}), withoutStorage, 1, 0, 0), GenericException);
}

TEST(VectorCopyTest, NoAllocationPerRow) {
    enum class Shape { FLAT, CONSTANT, DICTIONARY };
    for (const LogicalType& type : {INTEGER_TYPE, STRING_TYPE}) {
        for (Shape shape : {Shape::FLAT, Shape::CONSTANT, Shape::DICTIONARY}) {
            SCOPED_TRACE(type.toString() + " shape " + std::to_string(static_cast<int>(shape)));
            // Strings long enough for the heap, so every row places bytes.
            auto valueOf = [&](uint64 row) {
                return type == STRING_TYPE ? Value("a string of row " + std::to_string(row)) : Value(int32(row));
            };
            DataChunk source;
            source.initialize(std::vector<LogicalType>{type});
            for (uint64 row = 0; row < STANDARD_VECTOR_SIZE; row++) {
                source.setValue(0, row, row % 10 == 0 ? Value::null() : valueOf(row));
            }
            source.count = STANDARD_VECTOR_SIZE;
            if (shape == Shape::CONSTANT) {
                source.columns[0].reference(valueOf(7));
            } else if (shape == Shape::DICTIONARY) {
                SelectionVector reversed(STANDARD_VECTOR_SIZE);
                for (uint64 i = 0; i < STANDARD_VECTOR_SIZE; i++) {
                    reversed.setIndex(i, STANDARD_VECTOR_SIZE - 1 - i);
                }
                source.slice(reversed, STANDARD_VECTOR_SIZE);
            }
            DataChunk target;
            target.initialize(std::vector<LogicalType>{type});
            Vector hashes(LogicalType(LogicalTypeId::HASH));
            Vector copyTarget(type);
            copyTarget.validity().ensureWritable(STANDARD_VECTOR_SIZE);

            allocations = 0;
            countingAllocations = true;
            VectorOperations::copy(source.columns[0], copyTarget, STANDARD_VECTOR_SIZE, 0, 0);
            target.append(source);
            source.hash(hashes);
            countingAllocations = false;
            // Only string heaps and their 8192-byte chunks are allocated: far fewer than one
            // allocation per row.
            EXPECT_LT(allocations, 64U);
            EXPECT_EQ(target.getValue(0, 1), source.getValue(0, 1));
        }
    }
}
