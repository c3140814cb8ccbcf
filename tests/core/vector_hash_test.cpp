#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.hpp"
#include "core/hash.hpp"
#include "core/vector.hpp"
#include "core/vector_hash.hpp"
#include "core/vector_operations.hpp"

using namespace orvane;

namespace {

const LogicalType HASH_TYPE(LogicalTypeId::HASH);

uint64 hashAt(const Vector& hashes, uint64 row) { return reinterpret_cast<const uint64*>(hashes.getData())[row]; }

uint64 hashOfOne(const Value& value) {
    Vector input(LogicalType(value.getPhysicalType(), physicalTypeToLogicalType(value.getPhysicalType())));
    input.setValue(0, value);
    Vector result(HASH_TYPE);
    VectorOperations::hash(input, result, 1);
    return hashAt(result, 0);
}

} // namespace

TEST(VectorHashTest, ElementHashesByStorageType) {
    struct Case {
        Value value;
        uint64 expected;
    };
    const std::string longText = "twelve bytes";
    const Case cases[] = {
        {Value(int8(-1)), 0x5d8c9e4be31b1a47ULL},
        {Value(int16(-1)), 0x5d8c9e4be31b1a47ULL},
        {Value(int32(-1)), 0x5d8c9e4be31b1a47ULL},
        {Value(uint32(4294967295U)), 0x5d8c9e4be31b1a47ULL},
        {Value(int64(-1)), 0x40a7b892e31b1a47ULL},
        {Value(uint64(1)), 0xbf58476d1ce4e5b9ULL},
        {Value(uint8(255)), 255 * 0xbf58476d1ce4e5b9ULL},
        {Value(uint16(65535)), 65535 * 0xbf58476d1ce4e5b9ULL},
        {Value(0.0f), 0},
        {Value(-0.0f), 0},
        {Value(1.0f), 0x3f800000ULL},
        {Value(-0.0), 0},
        {Value(1.0), 0x3ff0000000000000ULL},
        {Value(std::string("eleven byte")), Hash("eleven byte", 11)},
        {Value(longText), Hash(longText.data(), longText.size())},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hashOfOne(c.value), c.expected) << c.value.toString();
    }
}

TEST(VectorHashTest, ConstantInputGivesConstantHash) {
    Vector input(Value(int32(1)));
    Vector result(HASH_TYPE);
    VectorOperations::hash(input, result, 500);
    EXPECT_EQ(result.getVectorType(), VectorType::CONSTANT);
    EXPECT_EQ(hashAt(result, 0), 0xbf58476d1ce4e5b9ULL);

    Vector nullConstant(Value::null());
    VectorOperations::hash(nullConstant, result, 500);
    EXPECT_EQ(hashAt(result, 0), NULL_HASH);
}

TEST(VectorHashTest, NullRowsHashAlikeWhateverTheirSlotHolds) {
    Vector input(LogicalType(LogicalTypeId::INTEGER));
    auto* slots = reinterpret_cast<int32*>(input.getData());
    slots[0] = 4;
    slots[1] = 5;
    slots[2] = 4;
    input.setInvalid(0);
    input.setInvalid(1);
    Vector result(HASH_TYPE);
    VectorOperations::hash(input, result, 3);
    EXPECT_EQ(hashAt(result, 0), NULL_HASH);
    EXPECT_EQ(hashAt(result, 1), NULL_HASH);
    EXPECT_EQ(hashAt(result, 2), Hash<int32>(4));
}

TEST(VectorHashTest, CombineFoldsColumnsInOrder) {
    Vector one(Value(int32(1)));
    Vector two(Value(int32(2)));
    Vector hashes(HASH_TYPE);
    VectorOperations::hash(one, hashes, 1);
    VectorOperations::combineHash(hashes, two, 1);
    EXPECT_EQ(hashes.getVectorType(), VectorType::CONSTANT);
    EXPECT_EQ(hashAt(hashes, 0), 0xec7b92ae4e65b4c3ULL);
    VectorOperations::hash(two, hashes, 1);
    VectorOperations::combineHash(hashes, one, 1);
    EXPECT_EQ(hashAt(hashes, 0), 0x9ace7f85f3bc1adbULL);

    // A NULL row folds in as NULL_HASH.
    Vector nullConstant(Value::null());
    VectorOperations::hash(one, hashes, 1);
    VectorOperations::combineHash(hashes, nullConstant, 1);
    EXPECT_EQ(hashAt(hashes, 0), NULL_HASH ^ (Hash<int32>(1) * HASH_MULTIPLIER));
}

TEST(VectorHashTest, FlatInputTurnsConstantHashesFlat) {
    Vector flat(LogicalType(LogicalTypeId::INTEGER));
    for (int32 i = 0; i < 3; i++) {
        flat.setValue(i, Value(i));
    }
    Vector one(Value(int32(1)));
    Vector hashes(HASH_TYPE);
    VectorOperations::hash(one, hashes, 3);
    VectorOperations::combineHash(hashes, flat, 3);
    EXPECT_EQ(hashes.getVectorType(), VectorType::FLAT);
    for (int32 i = 0; i < 3; i++) {
        EXPECT_EQ(hashAt(hashes, i), (Hash<int32>(1) * HASH_MULTIPLIER) ^ Hash<int32>(i));
    }
}

TEST(VectorHashTest, DictionaryAndSequenceInputs) {
    Vector dictionary(LogicalType(LogicalTypeId::INTEGER));
    dictionary.setValue(0, Value(int32(5)));
    dictionary.setValue(1, Value(int32(6)));
    sel_t indices[] = {1, 1, 0};
    dictionary.slice(SelectionVector(indices), 3);
    Vector hashes(HASH_TYPE);
    VectorOperations::hash(dictionary, hashes, 3);
    EXPECT_EQ(hashAt(hashes, 0), Hash<int32>(6));
    EXPECT_EQ(hashAt(hashes, 1), Hash<int32>(6));
    EXPECT_EQ(hashAt(hashes, 2), Hash<int32>(5));

    Vector sequence(LogicalType(LogicalTypeId::BIGINT));
    sequence.sequence(10, 2);
    VectorOperations::hash(sequence, hashes, 3);
    EXPECT_EQ(hashAt(hashes, 2), Hash<int64>(14));
}

TEST(VectorHashTest, SelectionWritesOnlySelectedRows) {
    Vector input(LogicalType(LogicalTypeId::INTEGER));
    input.sequence(0, 1);
    Vector hashes(HASH_TYPE);
    auto* out = reinterpret_cast<uint64*>(hashes.getData());
    for (uint64 row = 0; row < 1024; row++) {
        out[row] = 77;
    }
    sel_t rows[] = {900, 2};
    SelectionVector sel(rows);
    VectorOperations::hash(input, hashes, sel, 2);
    EXPECT_EQ(out[900], Hash<int32>(900));
    EXPECT_EQ(out[2], Hash<int32>(2));
    EXPECT_EQ(out[1], 77U);

    VectorOperations::combineHash(hashes, input, sel, 2);
    EXPECT_EQ(out[900], Hash<int32>(900) ^ (Hash<int32>(900) * HASH_MULTIPLIER));
    EXPECT_EQ(out[1], 77U);
}

TEST(VectorHashTest, RefusesUnknownTypesBeforeWriting) {
    Vector unknown(LogicalType(PhysicalType::UNKNOWN, LogicalTypeId::UNKNOWN), nullptr);
    Vector hashes(HASH_TYPE);
    hashes.setVectorType(VectorType::CONSTANT);
    try {
        VectorOperations::hash(unknown, hashes, 1);
        FAIL();
    } catch (const NotImplementedException& e) {
        EXPECT_STREQ(e.what(), "Unimplemented type hash!");
    }
    try {
        VectorOperations::combineHash(hashes, unknown, 1);
        FAIL();
    } catch (const NotImplementedException& e) {
        EXPECT_STREQ(e.what(), "Unimplemented combine hash type!");
    }
    EXPECT_EQ(hashes.getVectorType(), VectorType::CONSTANT);

    Vector one(Value(int32(1)));
    Vector narrow(LogicalType(LogicalTypeId::INTEGER));
    EXPECT_THROW(VectorOperations::hash(one, narrow, 1), GenericException);
}
