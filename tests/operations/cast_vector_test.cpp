#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/exception.hpp"
#include "core/selection_vector.hpp"
#include "core/vector_operations.hpp"
#include "operations/cast/cast_messages.hpp"
#include "cast_test_vectors.hpp"

// How casts treat vector kinds, NULL rows, failed rows and their reports.

namespace orvane {
namespace {

using namespace cast_test;

std::vector<std::string> cells(const Vector& vector, uint64 count) {
    std::vector<std::string> texts;
    for (uint64 row = 0; row < count; row++) {
        texts.push_back(cellText(vector, row));
    }
    return texts;
}

TEST(CastVectorTest, NullAndFailedRowsAreNullAndHoldTheFiller) {
    Vector source = flatVector<int32>(LogicalTypeId::INTEGER, {1, 300, 0, -129, 127}, {2});
    Vector result = resultVector(LogicalTypeId::TINYINT, 5);
    std::string errorText = "earlier words";
    EXPECT_FALSE(VectorOperations::tryCast(source, result, 5, &errorText));
    EXPECT_EQ(errorText, CONVERSION_ERROR) << "set once, whatever it held and however many rows failed";
    EXPECT_EQ(cells(result, 5), (std::vector<std::string>{"1", "NULL", "NULL", "NULL", "127"}));
    const auto* data = reinterpret_cast<const int8*>(result.getData());
    EXPECT_EQ(data[1], -128);
    EXPECT_EQ(data[2], -128);
    EXPECT_EQ(result.getVectorType(), VectorType::FLAT);

    Vector quiet = resultVector(LogicalTypeId::TINYINT, 5);
    EXPECT_FALSE(VectorOperations::tryCast(source, quiet, 5)) << "without an error text the report is the result";
}

TEST(CastVectorTest, FillersOfTextAndFloatingResults) {
    Vector source = flatVector<double>(LogicalTypeId::DOUBLE, {1e39, 2.0}, {1});
    Vector floats = resultVector(LogicalTypeId::FLOAT, 2);
    EXPECT_FALSE(VectorOperations::tryCast(source, floats, 2));
    const auto* floatData = reinterpret_cast<const float*>(floats.getData());
    EXPECT_TRUE(std::isnan(floatData[0]) && std::isnan(floatData[1]));
    EXPECT_EQ(cells(floats, 2), (std::vector<std::string>{"NULL", "NULL"}));

    Vector texts = resultVector(LogicalTypeId::STRING, 2);
    EXPECT_TRUE(VectorOperations::tryCast(source, texts, 2));
    const auto* textData = reinterpret_cast<const OrvaString*>(texts.getData());
    EXPECT_EQ(textData[1].getString(), std::string(1, static_cast<char>(0x80)));
    EXPECT_EQ(cellText(texts, 1), "NULL");
}

TEST(CastVectorTest, SuccessLeavesTheErrorTextAlone) {
    Vector source = flatVector<int8>(LogicalTypeId::TINYINT, {-1, 5});
    Vector result = resultVector(LogicalTypeId::INTEGER, 2);
    std::string errorText = "untouched";
    EXPECT_TRUE(VectorOperations::tryCast(source, result, 2, &errorText));
    EXPECT_EQ(errorText, "untouched");
}

TEST(CastVectorTest, ConstantSourceGivesConstantResultEvenForNoRows) {
    struct Case {
        bool null;
        int32 value;
        bool converted;
        std::string expected;
    };
    const Case cases[] = {{false, 7, true, "7"}, {true, 7, true, "NULL"}, {false, 300, false, "NULL"}};
    for (const Case& c : cases) {
        Vector source = flatVector<int32>(LogicalTypeId::INTEGER, {c.value}, c.null ? std::vector<uint64>{0}
                                                                                     : std::vector<uint64>{});
        source.setVectorType(VectorType::CONSTANT);
        Vector result = resultVector(LogicalTypeId::TINYINT, 1);
        EXPECT_EQ(VectorOperations::tryCast(source, result, 0), c.converted) << c.value;
        EXPECT_EQ(result.getVectorType(), VectorType::CONSTANT);
        EXPECT_EQ(cellText(result, 0), c.expected) << c.value;
        EXPECT_EQ(cellText(result, 999), c.expected) << "every row of a CONSTANT is its row 0";
    }
    Vector text = textVector({"7"});
    text.setVectorType(VectorType::CONSTANT);
    Vector number = resultVector(LogicalTypeId::INTEGER, 1);
    EXPECT_TRUE(VectorOperations::tryCast(text, number, 5));
    EXPECT_EQ(number.getVectorType(), VectorType::CONSTANT);
    EXPECT_EQ(cellText(number, 3), "7");
}

TEST(CastVectorTest, DictionarySourceIsReadThroughItsSelection) {
    Vector child = flatVector<int64>(LogicalTypeId::BIGINT, {10, 1000, -5, 42}, {3});
    SelectionVector selection(uint64(5));
    const sel_t rows[] = {2, 0, 3, 1, 0};
    for (uint64 i = 0; i < 5; i++) {
        selection.setIndex(i, rows[i]);
    }
    Vector dictionary(child, selection, 5);
    ASSERT_EQ(dictionary.getVectorType(), VectorType::DICTIONARY);
    Vector result = resultVector(LogicalTypeId::TINYINT, 5);
    EXPECT_FALSE(VectorOperations::tryCast(dictionary, result, 5));
    EXPECT_EQ(result.getVectorType(), VectorType::FLAT);
    EXPECT_EQ(cells(result, 5), (std::vector<std::string>{"-5", "10", "NULL", "NULL", "10"}));
}

TEST(CastVectorTest, SequenceSourceIsMaterialised) {
    Vector source(LogicalType(LogicalTypeId::BIGINT), uint64(4));
    source.sequence(125, 1);
    Vector result = resultVector(LogicalTypeId::TINYINT, 4);
    EXPECT_FALSE(VectorOperations::tryCast(source, result, 4));
    EXPECT_EQ(cells(result, 4), (std::vector<std::string>{"125", "126", "127", "NULL"}));
}

TEST(CastVectorTest, RowsBeyondOneVectorAndLongTexts) {
    constexpr uint64 COUNT = 3000;
    std::vector<int64> values;
    for (uint64 row = 0; row < COUNT; row++) {
        values.push_back(static_cast<int64>(row) * 1000000007LL);
    }
    Vector source = flatVector<int64>(LogicalTypeId::BIGINT, values, {2999});
    Vector result = resultVector(LogicalTypeId::STRING, COUNT);
    EXPECT_TRUE(VectorOperations::tryCast(source, result, COUNT));
    for (uint64 row = 0; row < COUNT - 1; row++) {
        ASSERT_EQ(cellText(result, row), std::to_string(values[row]));
    }
    EXPECT_EQ(cellText(result, COUNT - 1), "NULL");
}

TEST(CastVectorTest, CastRaisesNamingTheFirstFailedValueAndBothTypes) {
    Vector source = flatVector<int32>(LogicalTypeId::INTEGER, {1, 300, 400});
    Vector result = resultVector(LogicalTypeId::TINYINT, 3);
    try {
        VectorOperations::cast(source, result, 3);
        FAIL() << "cast accepted 300 as TINYINT";
    } catch (const GenericException& error) {
        EXPECT_EQ(std::string(error.what()), "Error during conversion! Cannot cast value '300' from INTEGER to TINYINT");
    }
    Vector text = textVector({"12", "1.5x"});
    Vector decimal = resultVector(LogicalType::createDecimal(9, 2), 2);
    try {
        VectorOperations::cast(text, decimal, 2);
        FAIL() << "cast accepted 1.5x";
    } catch (const GenericException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Error during conversion! Cannot cast value '1.5x' from STRING to DECIMAL(9,2)");
    }
    Vector decimalSource = flatVector<int32>(LogicalType::createDecimal(9, 3), {-123456789});
    Vector narrow = resultVector(LogicalType::createDecimal(4, 1), 1);
    try {
        VectorOperations::cast(decimalSource, narrow, 1);
        FAIL() << "cast accepted -123456.789 as DECIMAL(4,1)";
    } catch (const GenericException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Error during conversion! Cannot cast value '-123456.789' from DECIMAL(9,3) to DECIMAL(4,1)");
    }
}

TEST(CastVectorTest, CastOfEqualTypesCopies) {
    Vector decimal = flatVector<int64>(LogicalType::createDecimal(10, 2), {12345, -1}, {1});
    Vector decimalCopy = resultVector(LogicalType::createDecimal(10, 2), 2);
    VectorOperations::cast(decimal, decimalCopy, 2);
    EXPECT_EQ(cells(decimalCopy, 2), (std::vector<std::string>{"12345", "NULL"}));

    Vector text = textVector({"a long text beyond the inline bytes", "b"});
    Vector textCopy = resultVector(LogicalTypeId::STRING, 2);
    VectorOperations::cast(text, textCopy, 2);
    EXPECT_EQ(cells(textCopy, 2), (std::vector<std::string>{"a long text beyond the inline bytes", "b"}));
}

TEST(CastVectorTest, DecimalRescalesBetweenScales) {
    Vector source = flatVector<int32>(LogicalType::createDecimal(9, 2), {123456, -1235, 25});
    Vector wider = resultVector(LogicalType::createDecimal(9, 3), 3);
    EXPECT_TRUE(VectorOperations::tryCast(source, wider, 3));
    EXPECT_EQ(cells(wider, 3), (std::vector<std::string>{"1234560", "-12350", "250"}));
    Vector narrower = resultVector(LogicalType::createDecimal(9, 1), 3);
    EXPECT_TRUE(VectorOperations::tryCast(source, narrower, 3));
    EXPECT_EQ(cells(narrower, 3), (std::vector<std::string>{"12346", "-124", "3"}));
}

TEST(CastVectorTest, RefusedPairsRaiseBeforeTouchingTheResult) {
    struct Case {
        LogicalType source;
        LogicalType target;
        const char* message;
    };
    const Case cases[] = {
        {LogicalTypeId::TIMESTAMP, LogicalTypeId::DATE, UNIMPLEMENTED_CAST_TARGET},
        {LogicalTypeId::TIMESTAMP, LogicalTypeId::INTEGER, UNIMPLEMENTED_CAST_TARGET},
        {LogicalTypeId::INTEGER, LogicalTypeId::BOOLEAN, UNIMPLEMENTED_CAST_TARGET},
        {LogicalType::createDecimal(9, 2), LogicalTypeId::INTEGER, UNIMPLEMENTED_CAST_TARGET},
        {LogicalType(PhysicalType::TINYINT, LogicalTypeId::TIMESTAMP), LogicalTypeId::STRING,
         UNIMPLEMENTED_CAST_SOURCE},
        {LogicalTypeId::STRING, LogicalType(PhysicalType::TINYINT, LogicalTypeId::TIMESTAMP),
         UNIMPLEMENTED_CAST_TARGET},
    };
    for (const Case& c : cases) {
        Vector source = resultVector(c.source, 1);
        Vector result = resultVector(c.target, 1);
        try {
            VectorOperations::cast(source, result, 1);
            ADD_FAILURE() << castTypeName(c.source) << " to " << castTypeName(c.target) << " accepted";
        } catch (const NotImplementedException& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
            EXPECT_TRUE(result.validity().checkAllValid(1));
        }
    }
}

} // namespace
} // namespace orvane
