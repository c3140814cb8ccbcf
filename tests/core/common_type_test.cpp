#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/common_type.hpp"
#include "core/error_handler.hpp"

using namespace orvane;

namespace {

// Short names for the table below; "d1" .. "d6" are the DECIMAL(18, n) results.
LogicalType typeOf(const std::string& code) {
    static const std::map<std::string, LogicalTypeId> ids = {
        {"B", LogicalTypeId::BOOLEAN},    {"I1", LogicalTypeId::TINYINT},   {"I2", LogicalTypeId::SMALLINT},
        {"I4", LogicalTypeId::INTEGER},   {"I8", LogicalTypeId::BIGINT},    {"U1", LogicalTypeId::UTINYINT},
        {"U2", LogicalTypeId::USMALLINT}, {"U4", LogicalTypeId::UINTEGER},  {"U8", LogicalTypeId::UBIGINT},
        {"H", LogicalTypeId::HASH},       {"A", LogicalTypeId::ADDRESS},    {"F", LogicalTypeId::FLOAT},
        {"D", LogicalTypeId::DOUBLE},     {"S", LogicalTypeId::STRING},     {"DT", LogicalTypeId::DATE},
        {"TS", LogicalTypeId::TIMESTAMP}, {"UN", LogicalTypeId::UNKNOWN},
    };
    if (code == "d41") {
        return LogicalType::createDecimal(4, 1);
    }
    if (code == "d92") {
        return LogicalType::createDecimal(9, 2);
    }
    if (code == "d183") {
        return LogicalType::createDecimal(18, 3);
    }
    if (code.size() == 2 && code[0] == 'd') {
        return LogicalType::createDecimal(18, code[1] - '0');
    }
    if (code == "DT") {
        return LogicalType::createDate();
    }
    if (code == "TS") {
        return LogicalType::createTimestamp();
    }
    return ids.at(code);
}

std::vector<std::string> splitCodes(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> codes;
    for (std::string code; stream >> code;) {
        codes.push_back(code);
    }
    return codes;
}

} // namespace

// Every pair of operand types under a comparison (Operator::NONE): rows are the left operand,
// columns the right one, in the order of the header.
TEST(CommonTypeTest, FullMatrixWithDecimals) {
    const std::string header = "B  I1 I2 I4 I8 U1 U2 U4 U8 H  A  F  D  S  DT TS UN d41 d92 d183";
    const std::vector<std::string> rows = {
        "B:    B  I2 I2 I4 I8 B  U2 U4 U8 H  A  D  D  UN UN UN B  d1 d2 d3",
        "I1:   I2 I1 I2 I4 I8 I2 I4 I8 I8 I8 I8 D  D  UN UN UN I1 d1 d2 d3",
        "I2:   I2 I2 I2 I4 I8 I2 I4 I8 I8 I8 I8 D  D  UN UN UN I2 d1 d2 d3",
        "I4:   I4 I4 I4 I4 I8 I4 I4 I8 I8 I8 I8 D  D  UN UN UN I4 d1 d2 d3",
        "I8:   I8 I8 I8 I8 I8 I8 I8 I8 I8 I8 I8 D  D  UN UN UN I8 d1 d2 d3",
        "U1:   U1 I2 I2 I4 I8 U1 U2 U4 U8 H  A  D  D  UN UN UN U1 d1 d2 d3",
        "U2:   U2 I4 I4 I4 I8 U2 U2 U4 U8 H  A  D  D  UN UN UN U2 d1 d2 d3",
        "U4:   U4 I8 I8 I8 I8 U4 U4 U4 U8 H  A  D  D  UN UN UN U4 d1 d2 d3",
        "U8:   U8 I8 I8 I8 I8 U8 U8 U8 U8 U8 U8 D  D  UN UN UN U8 d1 d2 d3",
        "H:    H  I8 I8 I8 I8 H  H  H  H  H  H  D  D  UN UN UN H  d1 d2 d3",
        "A:    A  I8 I8 I8 I8 A  A  A  A  A  A  D  D  UN UN UN A  d1 d2 d3",
        "F:    D  D  D  D  D  D  D  D  D  D  D  F  D  D  D  D  F  D  D  D",
        "D:    D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D",
        "S:    UN UN UN UN UN UN UN UN UN UN UN D  D  S  UN UN S  d1 d2 d3",
        "DT:   UN UN UN UN UN UN UN UN UN UN UN D  D  UN DT TS DT d1 d2 d3",
        "TS:   UN UN UN UN UN UN UN UN UN UN UN D  D  UN TS TS TS d1 d2 d3",
        "UN:   B  I1 I2 I4 I8 U1 U2 U4 U8 H  A  F  D  S  DT TS UN d1 d2 d3",
        "d41:  d1 d1 d1 d1 d1 d1 d1 d1 d1 d1 d1 D  D  d1 d1 d1 d1 d1 d2 d3",
        "d92:  d2 d2 d2 d2 d2 d2 d2 d2 d2 d2 d2 D  D  d2 d2 d2 d2 d2 d2 d3",
        "d183: d3 d3 d3 d3 d3 d3 d3 d3 d3 d3 d3 D  D  d3 d3 d3 d3 d3 d3 d3",
    };
    const auto columns = splitCodes(header);
    for (const auto& row : rows) {
        const auto colon = row.find(':');
        const std::string leftCode = row.substr(0, colon);
        const auto results = splitCodes(row.substr(colon + 1));
        ASSERT_EQ(results.size(), columns.size()) << leftCode;
        for (size_t i = 0; i < columns.size(); i++) {
            const auto result = getCommonType(typeOf(leftCode), typeOf(columns[i]), Operator::NONE);
            EXPECT_EQ(result, typeOf(results[i])) << leftCode << " with " << columns[i] << " gave "
                                                  << result.toString();
        }
    }
}

TEST(CommonTypeTest, OperatorChangesOnlyDecimalScale) {
    struct Case {
        const char* left;
        const char* right;
        Operator op;
        const char* expected;
    };
    const Case cases[] = {
        {"d41", "d92", Operator::MULTIPLICATION, "d3"},  {"d92", "d183", Operator::MULTIPLICATION, "d5"},
        {"d183", "d183", Operator::MULTIPLICATION, "d6"}, {"d92", "I4", Operator::MULTIPLICATION, "d2"},
        {"U1", "d41", Operator::MULTIPLICATION, "d1"},   {"d92", "d183", Operator::SUBTRACTION, "d3"},
        {"d92", "I4", Operator::ADDITION, "d2"},         {"F", "d41", Operator::MULTIPLICATION, "D"},
        {"I4", "U4", Operator::MULTIPLICATION, "I8"},    {"U1", "U1", Operator::DIVISION, "U1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getCommonType(typeOf(c.left), typeOf(c.right), c.op), typeOf(c.expected))
            << c.left << " " << getOperatorChar(c.op) << " " << c.right;
    }
    const auto result = getCommonType(typeOf("d92"), typeOf("I4"), Operator::ADDITION);
    EXPECT_EQ(result.getPhysicalType(), PhysicalType::BIGINT);
    EXPECT_EQ(result.decimalWidth(), 18);
}

// A product's scale beyond what 64-bit storage can hold is refused instead of producing a
// type whose rescaling would run past the powers of ten.
TEST(CommonTypeTest, DecimalProductScaleBeyondStorageIsRefused) {
    EXPECT_THROW(getCommonType(LogicalType::createDecimal(18, 10), LogicalType::createDecimal(18, 9),
                               Operator::MULTIPLICATION),
                 NotImplementedException);
    EXPECT_THROW(getCommonType(LogicalType::createDecimal(18, 18), LogicalType::createDecimal(4, 1),
                               Operator::MULTIPLICATION),
                 NotImplementedException);
    EXPECT_EQ(getCommonType(LogicalType::createDecimal(18, 18), LogicalTypeId::BIGINT, Operator::MULTIPLICATION),
              LogicalType::createDecimal(18, 18));
    EXPECT_EQ(getCommonType(LogicalType::createDecimal(18, 18), LogicalType::createDecimal(4, 1), Operator::NONE),
              LogicalType::createDecimal(18, 18));
}

TEST(CommonTypeTest, StructHasNoStorageSize) {
    try {
        getCommonType(LogicalTypeId::STRUCT, LogicalTypeId::INTEGER, Operator::NONE);
        FAIL() << "expected an error";
    } catch (const NotImplementedException& e) {
        EXPECT_STREQ(e.what(), "Invalid type conversion from ConstantType");
    }
    EXPECT_EQ(getCommonType(LogicalTypeId::STRUCT, LogicalTypeId::STRUCT, Operator::NONE).id(), LogicalTypeId::STRUCT);
}

TEST(CommonTypeTest, DecimalBranchWithoutDecimalIsUnknown) {
    EXPECT_EQ(getCommonTypeDecimal(LogicalTypeId::INTEGER, LogicalTypeId::BIGINT, Operator::NONE).id(),
              LogicalTypeId::UNKNOWN);
}
