#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "arithmetic_case_runner.hpp"
#include "core/exception.hpp"
#include "operations/arithmetic/arithmetic_messages.hpp"
#include "operations/arithmetic/arithmetic_operations.hpp"

namespace orvane::arithmetic_test {
namespace {

using Id = LogicalTypeId;

// A vector of the type with three rows; types without storage get no buffer, STRING rows
// hold empty texts.
Vector anyVector(const LogicalType& type) {
    if (!typeIsConstantSize(type.getPhysicalType()) && type.getPhysicalType() != PhysicalType::STRING) {
        return Vector(type, nullptr);
    }
    Vector vector(type, 3);
    std::memset(vector.getData(), 0, 3 * getPhysicalTypeSize(type.getPhysicalType()));
    return vector;
}

LogicalType decimalWithScale(int32 scale) {
    return LogicalType(PhysicalType::BIGINT, Id::DECIMAL, std::make_shared<LogicalTypeDecimalData>(18, scale));
}

struct RefusedCase {
    LogicalType left;
    LogicalType right;
    LogicalType result;
    const char* message;
};

// Refused combinations raise the not-implemented error before any kernel runs: the result
// keeps its kind, data and validity.
void expectRefused(const char* name, void (*entry)(Vector&, Vector&, Vector&, uint64), const RefusedCase& c) {
    Vector left = anyVector(c.left);
    Vector right = anyVector(c.right);
    Vector result = anyVector(c.result);
    const std::string where =
        std::string(name) + "(" + typeName(c.left) + ", " + typeName(c.right) + ") into " + typeName(c.result);
    if (result.getData() != nullptr) {
        std::memset(result.getData(), 0x5a, 3 * getPhysicalTypeSize(c.result.getPhysicalType()));
    }
    try {
        entry(left, right, result, 3);
        ADD_FAILURE() << where << " was not refused";
    } catch (const NotImplementedException& error) {
        EXPECT_STREQ(error.what(), c.message) << where;
    }
    EXPECT_EQ(result.getVectorType(), VectorType::FLAT) << where;
    EXPECT_FALSE(result.validity().hasWords()) << where;
    if (result.getData() != nullptr) {
        EXPECT_EQ(result.getData()[0], 0x5a) << where;
    }
}

TEST(ArithmeticErrors, RefusedTypeCombinationsOfEveryOperation) {
    const char* unimplemented = ArithmeticMessages::UNIMPLEMENTED_TYPE;
    const std::vector<RefusedCase> everyOperation = {
        // Text would be copied from the left operand, which is no arithmetic.
        {Id::STRING, Id::STRING, Id::STRING, unimplemented},
        {Id::STRING, Id::INTEGER, Id::INTEGER, unimplemented},
        {Id::INTEGER, Id::STRING, Id::INTEGER, unimplemented},
        {Id::INTEGER, Id::INTEGER, Id::STRING, unimplemented},
        {Id::BOOLEAN, Id::BOOLEAN, Id::BOOLEAN, unimplemented},
        {Id::BOOLEAN, Id::INTEGER, Id::INTEGER, unimplemented},
        {Id::INTEGER, Id::BOOLEAN, Id::INTEGER, unimplemented},
        {Id::INTEGER, Id::INTEGER, Id::BOOLEAN, unimplemented},
        {Id::STRUCT, Id::STRUCT, Id::STRUCT, unimplemented},
        {Id::UNKNOWN, Id::INTEGER, Id::INTEGER, unimplemented},
        {Id::INTEGER, Id::INTEGER, Id::UNKNOWN, unimplemented},
        // DATE and TIMESTAMP take part only when all three types are the same.
        {Id::DATE, Id::INTEGER, Id::DATE, unimplemented},
        {Id::TINYINT, Id::DATE, Id::INTEGER, unimplemented},
        {Id::TIMESTAMP, Id::TIMESTAMP, Id::BIGINT, unimplemented},
        {Id::DATE, Id::DATE, Id::TIMESTAMP, unimplemented},
        // A scale the 64-bit powers of ten cannot reach.
        {decimalWithScale(19), Id::INTEGER, Id::INTEGER, ArithmeticMessages::DECIMAL_SCALE},
        {Id::INTEGER, decimalWithScale(-1), Id::DOUBLE, ArithmeticMessages::DECIMAL_SCALE},
        {Id::INTEGER, Id::INTEGER, decimalWithScale(20), ArithmeticMessages::DECIMAL_SCALE},
        {decimalWithScale(25), decimalWithScale(25), decimalWithScale(25), ArithmeticMessages::DECIMAL_SCALE},
    };
    const std::pair<const char*, void (*)(Vector&, Vector&, Vector&, uint64)> entries[] = {
        {"sum", &VectorOperations::sum},       {"difference", &VectorOperations::difference},
        {"dot", &VectorOperations::dot},       {"division", &VectorOperations::division},
        {"modulo", &VectorOperations::modulo}, {"lAnd", &VectorOperations::lAnd},
    };
    for (const auto& [name, entry] : entries) {
        for (const RefusedCase& c : everyOperation) {
            expectRefused(name, entry, c);
        }
    }
}

TEST(ArithmeticErrors, RefusedCombinationsOfOneOperation) {
    const char* unimplemented = ArithmeticMessages::UNIMPLEMENTED_TYPE;
    // Floating values have no bits to AND.
    for (const RefusedCase& c : std::vector<RefusedCase>{{Id::FLOAT, Id::FLOAT, Id::FLOAT, unimplemented},
                                                         {Id::DOUBLE, Id::DOUBLE, Id::DOUBLE, unimplemented},
                                                         {Id::INTEGER, Id::INTEGER, Id::DOUBLE, unimplemented},
                                                         {decimalType(9, 2), Id::DOUBLE, Id::DOUBLE, unimplemented}}) {
        expectRefused("lAnd", &VectorOperations::lAnd, c);
    }
}

TEST(ArithmeticErrors, DecimalQuotientBeyond128BitsIsRefused) {
    // 10^20 scaled by 10^36 does not fit 128 bits; 170 * 10^36 still does.
    Vector left(LogicalType(LogicalTypeId::BIGINT));
    Vector right(decimalType(18, 18));
    Vector result(decimalType(18, 18));
    auto* dividends = reinterpret_cast<int64*>(left.getData());
    auto* divisors = reinterpret_cast<int64*>(right.getData());
    dividends[0] = 170;
    dividends[1] = 100000000000000000;
    divisors[0] = 1000000000000000000;
    divisors[1] = 1000000000000000000;
    try {
        VectorOperations::division(left, right, result, 2);
        ADD_FAILURE() << "an overflowing DECIMAL quotient was not refused";
    } catch (const GenericException& error) {
        EXPECT_STREQ(error.what(), ArithmeticMessages::DECIMAL_QUOTIENT_OVERFLOW);
    }
}

TEST(ArithmeticErrors, RefusedNegations) {
    for (const auto& [input, result] : std::vector<std::pair<LogicalType, LogicalType>>{
             {Id::STRING, Id::STRING},
             {Id::STRING, Id::BIGINT},
             {Id::INTEGER, Id::UINTEGER},
             {Id::INTEGER, Id::UBIGINT},
             {Id::TINYINT, Id::STRING},
             {Id::INTEGER, Id::BOOLEAN}}) {
        Vector in = anyVector(input);
        Vector out = anyVector(result);
        try {
            VectorOperations::negate(in, out, 3);
            ADD_FAILURE() << "negate " << typeName(input) << " into " << typeName(result) << " was not refused";
        } catch (const NotImplementedException& error) {
            EXPECT_STREQ(error.what(), ArithmeticMessages::UNIMPLEMENTED_TYPE);
        }
        EXPECT_FALSE(out.validity().hasWords());
    }
}

} // namespace
} // namespace orvane::arithmetic_test
