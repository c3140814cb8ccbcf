#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/exception.hpp"
#include "execution/functions/aggregate_function.hpp"
#include "execution/aggregates/aggregate_registration.hpp"
#include "execution/functions/function_register.hpp"

using namespace orvane;

namespace {

LogicalType decimal(int32 width, int32 scale) { return LogicalType::createDecimal(width, scale); }
// A DECIMAL type as another part of the engine might hand it over, bypassing the checks of
// createDecimal.
LogicalType rawDecimal(PhysicalType storage, int32 width, int32 scale) {
    return LogicalType(storage, LogicalTypeId::DECIMAL, std::make_shared<LogicalTypeDecimalData>(width, scale));
}

struct TypeCase {
    const char* function;
    LogicalType argument;
    // The result type, or nothing when the function is refused with `error`.
    std::optional<LogicalType> result;
    const char* error = "";
};

class AggregateFunctionTypesTest : public ::testing::Test {
protected:
    AggregateFunctionTypesTest() { registerAggregateFunctions(functions); }

    std::shared_ptr<Function> get(const char* name, const std::vector<LogicalType>& arguments) {
        return functions.getFunction(name, arguments);
    }

    FunctionRegister functions;
};

const LogicalType BIGINT(LogicalTypeId::BIGINT);
const LogicalType UBIGINT(LogicalTypeId::UBIGINT);
const LogicalType DOUBLE(LogicalTypeId::DOUBLE);
const LogicalType FLOAT(LogicalTypeId::FLOAT);
const LogicalType STRING(LogicalTypeId::STRING);

TEST_F(AggregateFunctionTypesTest, ResultTypesAndRefusals) {
    const std::vector<TypeCase> cases = {
        {"#sum", LogicalTypeId::TINYINT, BIGINT},
        {"#sum", LogicalTypeId::INTEGER, BIGINT},
        {"#sum", LogicalTypeId::UTINYINT, UBIGINT},
        {"#sum", LogicalTypeId::HASH, UBIGINT},
        {"#sum", FLOAT, FLOAT},
        {"#sum", DOUBLE, DOUBLE},
        {"#sum", decimal(9, 2), decimal(18, 2)},
        {"#sum", decimal(4, 1), decimal(18, 1)},
        {"#sum", decimal(18, 3), decimal(18, 3)},
        {"#sum", STRING, std::nullopt, "Aggregate string sum not supported"},
        {"#sum", LogicalTypeId::BOOLEAN, std::nullopt, "Unimplemented type for sum operation!"},
        {"#sum", LogicalType::createDate(), std::nullopt, "Unimplemented type for sum operation!"},
        {"#sum", LogicalTypeId::ADDRESS, std::nullopt, "Unimplemented type for sum operation!"},
        {"#min", LogicalTypeId::TINYINT, BIGINT},
        {"#min", LogicalTypeId::UINTEGER, UBIGINT},
        {"#min", LogicalType::createDate(), LogicalType::createDate()},
        {"#max", LogicalType::createTimestamp(), LogicalType::createTimestamp()},
        {"#max", decimal(9, 2), decimal(18, 2)},
        {"#max", STRING, STRING},
        {"#min", LogicalTypeId::BOOLEAN, std::nullopt, "Unimplemented type for min operation!"},
        {"#max", LogicalTypeId::ADDRESS, std::nullopt, "Unimplemented type for min operation!"},
        {"#count", LogicalTypeId::BOOLEAN, UBIGINT},
        {"#count", STRING, UBIGINT},
        {"#count", LogicalTypeId::ADDRESS, UBIGINT},
        {"#count", decimal(4, 2), UBIGINT},
        {"#count", LogicalTypeId::STRUCT, std::nullopt, "Unimplemented type for count operation!"},
        {"#avg", LogicalTypeId::SMALLINT, DOUBLE},
        {"#avg", LogicalTypeId::UBIGINT, DOUBLE},
        {"#avg", decimal(18, 18), DOUBLE},
        {"#avg", decimal(4, 0), DOUBLE},
        {"#avg", STRING, std::nullopt, "Aggregate string avg not supported"},
        {"#avg", rawDecimal(PhysicalType::DOUBLE, 9, 2), std::nullopt, "Unimplemented type for avg operation!"},
        {"#sum", rawDecimal(PhysicalType::DOUBLE, 9, 2), std::nullopt, "Unimplemented type for sum operation!"},
        {"#avg", LogicalType::createTimestamp(), std::nullopt, "Unimplemented type for avg operation!"},
        {"#avg", rawDecimal(PhysicalType::INTEGER, 9, 19), std::nullopt, "Unimplemented DECIMAL with scale > 18 for avg operation!"},
        {"#avg", rawDecimal(PhysicalType::SMALLINT, 4, -1), std::nullopt, "Unimplemented DECIMAL with scale > 18 for avg operation!"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " over " + c.argument.toString());
        if (c.result) {
            auto function = get(c.function, {c.argument});
            ASSERT_NE(function, nullptr);
            EXPECT_EQ(function->name, c.function);
            EXPECT_EQ(function->returnType, *c.result);
            EXPECT_EQ(function->arguments, std::vector<LogicalType>{c.argument});
        } else {
            try {
                get(c.function, {c.argument});
                ADD_FAILURE() << "expected a refusal";
            } catch (const NotImplementedException& error) {
                EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
            }
        }
    }
}

// One function per argument list, kept by the generator; a refusal caches nothing.
TEST_F(AggregateFunctionTypesTest, FunctionsAreCachedPerArgumentList) {
    EXPECT_EQ(get("#count", {BIGINT}), get("#count", {BIGINT}));
    EXPECT_NE(get("#count", {BIGINT}), get("#count", {DOUBLE}));
    auto pair = get("#sum", {BIGINT, STRING});
    EXPECT_NE(pair, get("#sum", {BIGINT}));
    EXPECT_EQ(pair->returnType, BIGINT);
    EXPECT_EQ(pair->arguments, (std::vector<LogicalType>{BIGINT, STRING}));
    for (int attempt = 0; attempt < 2; attempt++) {
        EXPECT_THROW(get("#sum", {STRING}), NotImplementedException);
    }
    EXPECT_THROW(get("#sum", {}), NotImplementedException);
}

} // namespace
