#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/exception.hpp"
#include "core/sel_cache.hpp"
#include "core/vector.hpp"

namespace orvane {
namespace {

SelectionVector selection(std::initializer_list<sel_t> indices) {
    SelectionVector sel(indices.size());
    uint64 i = 0;
    for (sel_t index : indices) {
        sel.setIndex(i++, index);
    }
    return sel;
}

Vector integers(std::initializer_list<std::optional<int32>> values) {
    Vector vector(LogicalTypeId::INTEGER, values.size());
    uint64 row = 0;
    for (const auto& value : values) {
        vector.setValue(row++, value ? Value(*value) : Value::null());
    }
    return vector;
}

// Row i of a VectorData, read the way every kernel reads it.
std::optional<int32> readInteger(const VectorData& data, uint64 i) {
    uint64 position = data.sel->getIndex(i);
    if (!data.validity->rowIsValid(position)) {
        return std::nullopt;
    }
    return reinterpret_cast<const int32*>(data.data)[position];
}

TEST(VectorSliceTest, SlicingMergesSelections) {
    Vector vector = integers({10, 20, 30});
    vector.slice(selection({2, 0}), 2);
    EXPECT_EQ(vector.getVectorType(), VectorType::DICTIONARY);
    EXPECT_EQ(vector.getValue(0), Value(int32(30)));
    EXPECT_EQ(vector.getValue(1), Value(int32(10)));
    vector.slice(selection({1}), 1);
    EXPECT_EQ(vector.getValue(0), Value(int32(10)));
    EXPECT_EQ(DictionaryVector::selVector(vector).getIndex(0), 0u);
    EXPECT_EQ(DictionaryVector::child(vector).getVectorType(), VectorType::FLAT);

    Vector constant(Value(int32(4)));
    constant.slice(selection({3, 3}), 2);
    EXPECT_EQ(constant.getVectorType(), VectorType::CONSTANT);
}

TEST(VectorSliceTest, SliceDoesNotDisturbSharers) {
    Vector original = integers({1, 2, 3});
    Vector first(original, selection({2, 1, 0}), 3);
    Vector second(first);
    second.slice(selection({0}), 1);
    EXPECT_EQ(original.getVectorType(), VectorType::FLAT);
    EXPECT_EQ(first.getValue(0), Value(int32(3)));
    EXPECT_EQ(first.getValue(2), Value(int32(1)));
    EXPECT_EQ(second.getValue(0), Value(int32(3)));
}

TEST(VectorSliceTest, NullsFollowTheSelection) {
    Vector vector = integers({1, std::nullopt, 3, std::nullopt});
    vector.slice(selection({3, 2, 1, 0}), 4);
    const std::optional<int32> expected[] = {std::nullopt, 3, std::nullopt, 1};
    VectorData data;
    vector.orrify(4, data);
    for (uint64 row = 0; row < 4; row++) {
        EXPECT_EQ(vector.rowIsValid(row), expected[row].has_value()) << row;
        EXPECT_EQ(readInteger(data, row), expected[row]) << row;
    }
}

TEST(VectorSliceTest, SelCacheSharesOneMergedSelection) {
    Vector left = integers({1, 2, 3});
    Vector right = integers({4, 5, 6});
    SelectionVector firstSel = selection({2, 1, 0});
    left.slice(firstSel, 3);
    right.slice(firstSel, 3);
    SelCache cache;
    SelectionVector secondSel = selection({0, 2});
    left.slice(secondSel, 2, cache);
    right.slice(secondSel, 2, cache);
    EXPECT_EQ(DictionaryVector::selVector(left).data(), DictionaryVector::selVector(right).data());
    EXPECT_NE(DictionaryVector::selVector(left).data(), firstSel.data());
    EXPECT_EQ(left.getValue(1), Value(int32(1)));
    EXPECT_EQ(right.getValue(0), Value(int32(6)));

    Vector flat = integers({7, 8});
    flat.slice(selection({1}), 1, cache);
    EXPECT_EQ(flat.getValue(0), Value(int32(8)));
}

TEST(VectorSliceTest, OrrifyOfConstantUsesZeroSelection) {
    Vector constant(Value(int32(5)));
    VectorData small;
    constant.orrify(1024, small);
    EXPECT_EQ(small.sel, &ConstantVector::ZERO_SELECTION_VECTOR);
    VectorData large;
    constant.orrify(1500, large);
    ASSERT_EQ(large.sel, &large.ownedSel);
    for (uint64 i = 0; i < 1500; i++) {
        ASSERT_EQ(readInteger(large, i), 5) << i;
    }
    VectorData copied = large;
    EXPECT_EQ(copied.sel, &copied.ownedSel);
    EXPECT_EQ(readInteger(copied, 1499), 5);
}

TEST(VectorSliceTest, OrrifyMaterialisesSequences) {
    Vector sequence(LogicalTypeId::INTEGER, nullptr);
    sequence.sequence(1, 1);
    VectorData data;
    sequence.orrify(3, data);
    EXPECT_EQ(sequence.getVectorType(), VectorType::FLAT);
    EXPECT_EQ(data.sel, &FlatVector::INCREMENTAL_SELECTION_VECTOR);
    for (uint64 i = 0; i < 3; i++) {
        EXPECT_EQ(readInteger(data, i), int32(i + 1));
    }
}

// Only the selected positions of a dictionary's sequence child are materialised, into a
// buffer that reaches the largest one, and the child that others share stays lazy.
TEST(VectorSliceTest, OrrifyOfDictionaryOverSequence) {
    Vector sequence(LogicalTypeId::INTEGER, nullptr);
    sequence.sequence(100, 2);
    Vector dictionary(sequence, selection({3000, 1, 1}), 3);
    Vector sharer(dictionary);
    VectorData data;
    dictionary.orrify(3, data);
    EXPECT_EQ(readInteger(data, 0), 6100);
    EXPECT_EQ(readInteger(data, 1), 102);
    EXPECT_EQ(readInteger(data, 2), 102);
    EXPECT_EQ(dictionary.getVectorType(), VectorType::DICTIONARY);
    EXPECT_EQ(DictionaryVector::child(sharer).getVectorType(), VectorType::SEQUENCE);
    EXPECT_EQ(sequence.getVectorType(), VectorType::SEQUENCE);
}

TEST(VectorSliceTest, NormalifyOfConstants) {
    Vector nullConstant(LogicalTypeId::INTEGER, 1);
    nullConstant.reference(Value::null());
    nullConstant.normalify(5);
    EXPECT_EQ(nullConstant.getVectorType(), VectorType::FLAT);
    for (uint64 row = 0; row < 5; row++) {
        EXPECT_TRUE(nullConstant.getValue(row).isNull());
    }

    std::string text = "constant longer than twelve";
    Vector strings(LogicalTypeId::STRING, 1);
    strings.reference(Value(text));
    strings.normalify(2000);
    EXPECT_EQ(strings.getValue(1999).toString(), text);
    EXPECT_TRUE(strings.rowIsValid(1999));

    Vector sequence(LogicalTypeId::BIGINT, nullptr);
    sequence.sequence(0, 1);
    sequence.normalify(3000);
    EXPECT_EQ(sequence.getValue(2999), Value(int64(2999)));
}

TEST(VectorSliceTest, NormalifyOfDictionaryKeepsTheLogicalType) {
    const LogicalType types[] = {LogicalType::createDate(), LogicalType::createDecimal(9, 2),
                                 LogicalType(LogicalTypeId::BOOLEAN)};
    for (const auto& type : types) {
        Vector flat(type, 3);
        PhysicalType physical = type.getPhysicalType();
        for (uint64 row = 0; row < 3; row++) {
            flat.setValue(row, physical == PhysicalType::INTEGER ? Value(int32(row * 7)) : Value(uint8(row % 2)));
        }
        flat.setValue(1, Value::null());
        Vector dictionary(flat, selection({2, 1, 0}), 3);
        dictionary.normalify(3);
        EXPECT_EQ(dictionary.getVectorType(), VectorType::FLAT);
        EXPECT_EQ(dictionary.getType(), type) << type.toString();
        EXPECT_EQ(dictionary.getValue(0), flat.getValue(2));
        EXPECT_TRUE(dictionary.getValue(1).isNull());
        EXPECT_EQ(dictionary.getValue(2), flat.getValue(0));
    }
}

TEST(VectorSliceTest, NormalifyThroughSelectionOnlyForSequences) {
    Vector constant(Value(int32(1)));
    EXPECT_THROW(constant.normalify(selection({0}), 1), NotImplementedException);
    Vector flat = integers({1});
    flat.normalify(selection({0}), 1);
    EXPECT_EQ(flat.getVectorType(), VectorType::FLAT);
}

// Views of a vector keep its buffers: the source may go first.
TEST(VectorSliceTest, ViewsOutliveTheirSource) {
    Vector reference(LogicalTypeId::STRING, nullptr);
    Vector sliced(LogicalTypeId::STRING, nullptr);
    Vector offset(LogicalTypeId::STRING, nullptr);
    Vector flattened(LogicalTypeId::STRING, nullptr);
    const std::string texts[] = {"elevenbytes", "twelve bytes", "a much longer string value"};
    {
        Vector source(LogicalTypeId::STRING, 3);
        for (uint64 row = 0; row < 3; row++) {
            source.setValue(row, Value(texts[row]));
        }
        reference.reference(source);
        sliced.slice(source, selection({2, 1}), 2);
        offset.slice(source, 1);
        Vector dictionary(source, selection({1, 2}), 2);
        flattened.reference(dictionary);
        flattened.normalify(2);
    }
    EXPECT_EQ(reference.getValue(2).toString(), texts[2]);
    EXPECT_EQ(sliced.getValue(0).toString(), texts[2]);
    EXPECT_EQ(sliced.getValue(1).toString(), texts[1]);
    EXPECT_EQ(offset.getValue(0).toString(), texts[1]);
    EXPECT_EQ(flattened.getValue(1).toString(), texts[2]);
    VectorData data;
    sliced.orrify(2, data);
    EXPECT_EQ(reinterpret_cast<const OrvaString*>(data.data)[data.sel->getIndex(0)].getString(), texts[2]);
}

} // namespace
} // namespace orvane
