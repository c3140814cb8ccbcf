#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>

#include "core/exception.hpp"
#include "core/vector.hpp"

namespace orvane {
namespace {

template <class T>
T stored(const Vector& vector, uint64 position) {
    T value;
    std::memcpy(&value, vector.getData() + position * sizeof(T), sizeof(T));
    return value;
}

TEST(VectorValueTest, EveryStorageTypeRoundTrips) {
    const Value values[] = {Value(int8(-7)),         Value(int16(-300)),   Value(int32(-70000)),
                            Value(int64(-1) << 40),  Value(uint8(250)),    Value(uint16(65000)),
                            Value(uint32(4000000000u)), Value(~uint64(0)), Value(1.5f),
                            Value(-2.25),            Value("inline"),      Value("a string on the heap")};
    for (const auto& value : values) {
        PhysicalType physical = value.getPhysicalType();
        Vector vector(LogicalType(physical, physicalTypeToLogicalType(physical)), 4);
        vector.setValue(3, value);
        EXPECT_EQ(vector.getValue(3), value) << value.toString();
        EXPECT_EQ(vector.getValue(3).getPhysicalType(), physical);
        EXPECT_FALSE(vector.validity().hasWords()) << "a valid write allocates no validity words";
    }
}

TEST(VectorValueTest, ValueCarriesTheStorageType) {
    Vector dates(LogicalType::createDate(), 1);
    dates.setValue(0, Value(int32(19000)));
    EXPECT_EQ(dates.getValue(0).getPhysicalType(), PhysicalType::INTEGER);
    Vector flags(LogicalTypeId::BOOLEAN, 1);
    flags.setValue(0, Value(uint8(1)));
    EXPECT_EQ(flags.getValue(0).getPhysicalType(), PhysicalType::UTINYINT);
}

TEST(VectorValueTest, NullWritesFillerAndClearsOnlyItsBit) {
    Vector integers(LogicalTypeId::INTEGER, 1024);
    integers.setValue(5, Value::null());
    EXPECT_EQ(stored<int32>(integers, 5), std::numeric_limits<int32>::min());
    EXPECT_EQ(integers.validity().wordCount(), 16u);
    for (uint64 row = 0; row < 1024; row++) {
        EXPECT_EQ(integers.rowIsValid(row), row != 5) << row;
    }
    EXPECT_TRUE(integers.getValue(5).isNull());
    integers.setValue(5, Value(int32(9)));
    EXPECT_TRUE(integers.rowIsValid(5));

    Vector floats(LogicalTypeId::FLOAT, 1);
    floats.writeNullFill(0);
    EXPECT_EQ(std::bit_cast<uint32>(stored<float>(floats, 0)), 0x7fc00000u);
    Vector doubles(LogicalTypeId::DOUBLE, 1);
    doubles.writeNullFill(0);
    EXPECT_EQ(std::bit_cast<uint64>(stored<double>(doubles, 0)), 0x7ff8000000000000u);
    Vector unsigneds(LogicalTypeId::UBIGINT, 1);
    unsigneds.writeNullFill(0);
    EXPECT_EQ(stored<uint64>(unsigneds, 0), 0u);

    Vector strings(LogicalTypeId::STRING, 1);
    strings.setValue(0, Value::null());
    auto text = stored<OrvaString>(strings, 0);
    EXPECT_EQ(text.getString(), std::string(1, static_cast<char>(0x80)));
}

// The filler is only a slot's content: a valid row holding the same bits is not NULL.
TEST(VectorValueTest, FillerBitsInAValidRowAreAValue) {
    Vector integers(LogicalTypeId::INTEGER, 2);
    integers.setValue(0, Value(std::numeric_limits<int32>::min()));
    EXPECT_FALSE(integers.getValue(0).isNull());
    EXPECT_EQ(integers.getValue(0), Value(std::numeric_limits<int32>::min()));

    Vector strings(LogicalTypeId::STRING, 1);
    strings.setValue(0, Value(std::string(1, static_cast<char>(0x80))));
    EXPECT_FALSE(strings.getValue(0).isNull());

    Vector doubles(LogicalTypeId::DOUBLE, 1);
    doubles.writeNullFill(0);
    EXPECT_FALSE(doubles.getValue(0).isNull());
}

TEST(VectorValueTest, ConstantRowsShareRowZero) {
    Vector constant(Value(int64(42)));
    EXPECT_EQ(constant.getVectorType(), VectorType::CONSTANT);
    EXPECT_EQ(constant.getType().id(), LogicalTypeId::BIGINT);
    EXPECT_EQ(constant.getValue(900), Value(int64(42)));

    Vector nullConstant(LogicalTypeId::BIGINT, 1);
    nullConstant.reference(Value::null());
    EXPECT_EQ(stored<int64>(nullConstant, 0), std::numeric_limits<int64>::min());
    for (uint64 row : {0, 1, 5000}) {
        EXPECT_TRUE(nullConstant.getValue(row).isNull());
        EXPECT_FALSE(nullConstant.rowIsValid(row));
    }

    Vector flipped(Value(int32(7)));
    flipped.setInvalid(3);
    EXPECT_FALSE(flipped.rowIsValid(0));
    EXPECT_TRUE(flipped.getValue(77).isNull());
    flipped.setValid(3);
    EXPECT_TRUE(flipped.rowIsValid(77));
    // A constant's buffer holds one value.
    EXPECT_THROW(flipped.setValue(1, Value(int32(8))), GenericException);

    Vector source(LogicalTypeId::STRING, 3);
    source.setValue(2, Value("picked out of the source"));
    Vector picked(LogicalTypeId::STRING, nullptr);
    ConstantVector::reference(picked, source, 2, 10);
    source.setValue(2, Value("changed afterwards"));
    EXPECT_EQ(picked.getVectorType(), VectorType::CONSTANT);
    EXPECT_EQ(picked.getValue(9).toString(), "picked out of the source");
}

TEST(VectorValueTest, SetValidNeverAllocates) {
    Vector vector(LogicalTypeId::INTEGER, 8);
    vector.setValid(3);
    EXPECT_FALSE(vector.validity().hasWords());
}

TEST(VectorValueTest, MismatchedValueTypeIsRefused) {
    Vector bigints(LogicalTypeId::BIGINT, 2);
    bigints.setValue(0, Value(int64(1)));
    EXPECT_THROW(bigints.setValue(0, Value(int32(-1))), GenericException);
    EXPECT_EQ(bigints.getValue(0), Value(int64(1)));
    EXPECT_THROW(bigints.reference(Value("text")), GenericException);
    EXPECT_EQ(bigints.getVectorType(), VectorType::FLAT);
}

TEST(VectorValueTest, DictionaryWritesLandInTheChild) {
    Vector flat(LogicalTypeId::INTEGER, 3);
    for (int32 i = 0; i < 3; i++) {
        flat.setValue(i, Value(int32(10 * (i + 1))));
    }
    SelectionVector sel(2);
    sel.setIndex(0, 2);
    sel.setIndex(1, 0);
    Vector dictionary(flat, sel, 2);
    dictionary.setValue(1, Value(int32(99)));
    dictionary.setValue(0, Value::null());
    Vector& child = DictionaryVector::child(dictionary);
    EXPECT_EQ(child.getValue(0), Value(int32(99)));
    EXPECT_TRUE(child.getValue(2).isNull());
    EXPECT_FALSE(dictionary.rowIsValid(0));
    EXPECT_FALSE(dictionary.validity().rowIsValid(2));
    EXPECT_TRUE(dictionary.rowIsValid(1));
}

TEST(VectorValueTest, SequencesAreReadOnly) {
    Vector vector(LogicalTypeId::BIGINT, 4);
    vector.sequence(1, 1);
    EXPECT_THROW(vector.setValue(0, Value(int64(1))), NotImplementedException);
    EXPECT_THROW(vector.setInvalid(0), NotImplementedException);
    EXPECT_TRUE(vector.rowIsValid(3));
}

TEST(VectorValueTest, UnsupportedStorageTypeFailsClearly) {
    Vector unknown(LogicalType(), 4);
    EXPECT_THROW(unknown.getValue(0), NotImplementedException);
    EXPECT_THROW(unknown.writeNullFill(0), NotImplementedException);
}

TEST(VectorValueTest, ReferenceSharesAndResizeDetaches) {
    Vector source(LogicalTypeId::STRING, 2);
    source.setValue(0, Value("kept across the resize"));
    source.setValue(1, Value::null());
    Vector alias(source);
    alias.setValue(0, Value("seen by both vectors!"));
    EXPECT_EQ(source.getValue(0).toString(), "seen by both vectors!");

    alias.resize(2, 3000);
    EXPECT_EQ(alias.getValue(0).toString(), "seen by both vectors!");
    EXPECT_TRUE(alias.getValue(1).isNull());
    alias.setValue(2999, Value("far row"));
    source.setValue(0, Value("changed in the source"));
    EXPECT_EQ(alias.getValue(0).toString(), "seen by both vectors!");
    EXPECT_EQ(source.getValue(0).toString(), "changed in the source");
}

TEST(VectorValueTest, MoveLeavesNoBuffers) {
    Vector source(LogicalTypeId::INTEGER, 2);
    source.setValue(1, Value::null());
    Vector moved(std::move(source));
    EXPECT_EQ(source.getBuffer(), nullptr);
    EXPECT_EQ(source.getData(), nullptr);
    EXPECT_FALSE(source.validity().hasWords());
    EXPECT_TRUE(moved.getValue(1).isNull());
}

// Rows past the first 1024 keep their NULLs when a vector is viewed from an offset.
TEST(VectorValueTest, OffsetSliceKeepsValidityPastOneChunk) {
    Vector wide(LogicalTypeId::INTEGER, 2048);
    for (int32 row = 0; row < 2048; row++) {
        wide.setValue(row, Value(row));
    }
    wide.setValue(10, Value::null());
    wide.setValue(2000, Value::null());
    Vector tail(wide, 8);
    EXPECT_EQ(tail.getValue(0), Value(int32(8)));
    EXPECT_TRUE(tail.getValue(2).isNull());
    EXPECT_TRUE(tail.getValue(1992).isNull());
    EXPECT_EQ(tail.getValue(2039), Value(int32(2047)));

    Vector constant(Value(int32(3)));
    Vector fromConstant(constant, 500);
    EXPECT_EQ(fromConstant.getVectorType(), VectorType::CONSTANT);
    EXPECT_EQ(fromConstant.getValue(0), Value(int32(3)));

    SelectionVector sel(1);
    sel.setIndex(0, 0);
    Vector dictionary(wide, sel, 1);
    EXPECT_THROW(Vector(dictionary, 1), NotImplementedException);
}

TEST(VectorValueTest, PrintableForms) {
    EXPECT_TRUE(Vector(Value(int32(7))).toString().ends_with(" [7]"));
    Vector flat(LogicalTypeId::INTEGER, 2);
    flat.setValue(0, Value(int32(1)));
    flat.setValue(1, Value(int32(2)));
    EXPECT_TRUE(flat.toString(2).ends_with("[1, 2, ]"));
    EXPECT_TRUE(flat.toString().ends_with(" []"));
    Vector empty(LogicalTypeId::INTEGER, nullptr);
    EXPECT_TRUE(empty.toString(3).ends_with("[ NULL ]"));
    empty.sequence(1, 1);
    EXPECT_TRUE(empty.toString(3).ends_with("[ NULL ]"));
    Vector sequence(LogicalTypeId::INTEGER, 1);
    sequence.sequence(5, 3);
    EXPECT_EQ(sequence.toString(2), "Vector type(3), " + sequence.getType().toString() + "[5, 8, ]");
}

} // namespace
} // namespace orvane
