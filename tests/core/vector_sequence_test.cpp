#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/exception.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"

namespace orvane {
namespace {

template <class T>
std::vector<T> rows(const Vector& vector, uint64 count) {
    std::vector<T> result(count);
    std::memcpy(result.data(), vector.getData(), count * sizeof(T));
    return result;
}

SelectionVector selection(std::initializer_list<sel_t> indices) {
    SelectionVector sel(indices.size());
    uint64 i = 0;
    for (sel_t index : indices) {
        sel.setIndex(i++, index);
    }
    return sel;
}

TEST(SequenceGenerationTest, IntegersWrapInTheirWidth) {
    Vector tiny(LogicalTypeId::TINYINT, 4);
    VectorOperations::generateSequence(tiny, 4, 126, 1);
    EXPECT_EQ(rows<int8>(tiny, 4), (std::vector<int8>{126, 127, -128, -127}));

    Vector unsignedTiny(LogicalTypeId::UTINYINT, 3);
    VectorOperations::generateSequence(unsignedTiny, 3, 0, -1);
    EXPECT_EQ(rows<uint8>(unsignedTiny, 3), (std::vector<uint8>{0, 255, 254}));

    Vector big(LogicalTypeId::BIGINT, 2);
    VectorOperations::generateSequence(big, 2, std::numeric_limits<int64>::max(), 1);
    EXPECT_EQ(rows<int64>(big, 2), (std::vector<int64>{std::numeric_limits<int64>::max(),
                                                        std::numeric_limits<int64>::min()}));
}

// Every row is computed on its own and rounded once, so the running and the selected forms
// agree even where single precision cannot hold the sum.
TEST(SequenceGenerationTest, FloatRowsRoundOnce) {
    Vector running(LogicalTypeId::FLOAT, 3);
    VectorOperations::generateSequence(running, 3, 16777216, 1);
    EXPECT_EQ(rows<float>(running, 3), (std::vector<float>{16777216.0f, 16777216.0f, 16777218.0f}));
    Vector selected(LogicalTypeId::FLOAT, 3);
    VectorOperations::generateSequence(selected, 3, selection({0, 1, 2}), 16777216, 1);
    EXPECT_EQ(rows<float>(selected, 3), rows<float>(running, 3));

    Vector doubles(LogicalTypeId::DOUBLE, 1);
    VectorOperations::generateSequence(doubles, 1, selection({0}), -5, 1);
    EXPECT_EQ(rows<double>(doubles, 1)[0], -5.0);
}

TEST(SequenceGenerationTest, SelectionWritesOnlyNamedRows) {
    Vector vector(LogicalTypeId::INTEGER, 4);
    std::memset(vector.getData(), 0xff, 4 * sizeof(int32));
    VectorOperations::generateSequence(vector, 2, selection({3, 1}), 10, 2);
    EXPECT_EQ(rows<int32>(vector, 4), (std::vector<int32>{-1, 12, -1, 16}));
}

TEST(SequenceGenerationTest, CircularShapes) {
    struct Case {
        int64 start, offset, repeat, end;
        std::vector<int64> expected;
    };
    const Case cases[] = {
        {1, 0, 2, 3, {1, 1, 2, 2, 3, 3, 1, 1}},
        {1, 3, 2, 3, {2, 3, 3, 1, 1, 2, 2, 3}},
        {4, 5, 0, 9, {4, 4, 4, 4}},
        {7, 0, 1, 6, {7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        uint64 count = c.expected.size();
        Vector vector(LogicalTypeId::BIGINT, count);
        VectorOperations::generateSequence(vector, count, c.start, c.offset, c.repeat, c.end);
        EXPECT_EQ(rows<int64>(vector, count), c.expected) << c.start << " " << c.offset;
        Vector lazy(LogicalTypeId::BIGINT, count);
        lazy.sequence(c.start, c.offset, c.repeat, c.end);
        for (uint64 row = 0; row < count; row++) {
            EXPECT_EQ(lazy.getValue(row), Value(c.expected[row])) << row;
        }
    }
}

TEST(SequenceGenerationTest, KindAndNullsOfTheTarget) {
    Vector vector(LogicalTypeId::INTEGER, 4);
    vector.setValue(2, Value::null());
    vector.setVectorType(VectorType::CONSTANT);
    VectorOperations::generateSequence(vector, 0, 1, 1);
    EXPECT_EQ(vector.getVectorType(), VectorType::FLAT);
    VectorOperations::generateSequence(vector, 4, 1, 1);
    EXPECT_TRUE(vector.getValue(2).isNull());
    EXPECT_EQ(vector.getValue(3), Value(int32(4)));
}

TEST(SequenceGenerationTest, StringTargetIsRefusedUntouched) {
    Vector strings(LogicalTypeId::STRING, 1);
    strings.setValue(0, Value("unchanged"));
    strings.setVectorType(VectorType::CONSTANT);
    try {
        VectorOperations::generateSequence(strings, 1, 0, 1);
        FAIL() << "no error";
    } catch (const NotImplementedException& error) {
        EXPECT_STREQ(error.what(), "Unimplemented type 'STRING' for copy!");
    }
    EXPECT_EQ(strings.getVectorType(), VectorType::CONSTANT);
    EXPECT_EQ(strings.getValue(0).toString(), "unchanged");

    Vector lazy(LogicalTypeId::STRING, 1);
    lazy.sequence(1, 1);
    EXPECT_THROW(lazy.normalify(3), NotImplementedException);
    EXPECT_EQ(lazy.getVectorType(), VectorType::SEQUENCE);
    EXPECT_THROW(lazy.getValue(0), NotImplementedException);
}

// A single row read, the running expansion and the expansion through a selection give the
// same value in the vector's own type, for random parameters near the edges of the types.
TEST(SequenceGenerationTest, ReadsAndExpansionsAgree) {
    const uint32 seed = 20240611;
    std::mt19937_64 random(seed);
    const LogicalTypeId types[] = {LogicalTypeId::TINYINT, LogicalTypeId::SMALLINT, LogicalTypeId::INTEGER,
                                   LogicalTypeId::BIGINT,  LogicalTypeId::UTINYINT, LogicalTypeId::UBIGINT,
                                   LogicalTypeId::FLOAT,   LogicalTypeId::DOUBLE,   LogicalTypeId::DATE};
    auto parameter = [&random]() -> int64 {
        switch (random() % 4) {
        case 0: return int64(random() % 9) - 4;
        case 1: return std::numeric_limits<int64>::max() - int64(random() % 4);
        case 2: return std::numeric_limits<int64>::min() + int64(random() % 4);
        default: return int64(random());
        }
    };
    for (int trial = 0; trial < 300; trial++) {
        LogicalType type = types[random() % std::size(types)];
        bool circular = random() % 2 == 0;
        int64 p[4] = {parameter(), parameter(), parameter(), parameter()};
        const uint64 count = 1 + random() % 40;
        auto makeLazy = [&] {
            Vector vector(type, count);
            circular ? vector.sequence(p[0], p[1], p[2], p[3]) : vector.sequence(p[0], p[1]);
            return vector;
        };
        Vector lazy = makeLazy();
        Vector running = makeLazy();
        running.normalify(count);
        SelectionVector reversed(count);
        for (uint64 i = 0; i < count; i++) {
            reversed.setIndex(i, count - 1 - i);
        }
        Vector selected = makeLazy();
        selected.normalify(reversed, count);
        for (uint64 row = 0; row < count; row++) {
            Value expected = lazy.getValue(row);
            ASSERT_EQ(running.getValue(row), expected) << "seed " << seed << " trial " << trial << " row " << row;
            ASSERT_EQ(selected.getValue(row), expected) << "seed " << seed << " trial " << trial << " row " << row;
        }
    }
}

TEST(SequenceGenerationTest, LinearReadMatchesWrapAroundFormula) {
    Vector vector(LogicalTypeId::UBIGINT, 1);
    vector.sequence(5, 3);
    EXPECT_EQ(vector.getValue(2), Value(uint64(11)));
    Vector narrow(LogicalTypeId::TINYINT, 1);
    narrow.sequence(100, 20);
    EXPECT_EQ(narrow.getValue(2), Value(int8(-116)));
}

} // namespace
} // namespace orvane
