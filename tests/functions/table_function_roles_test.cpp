#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.hpp"
#include "execution/functions/pred_function.hpp"
#include "execution/functions/function_generator.hpp"
#include "execution/functions/function_register.hpp"
#include "execution/functions/table_function_roles.hpp"

namespace orvane {
namespace {

void noFunction(ClientContext&, FunctionData*, FunctionOperatorData*, DataChunk*, DataChunk*) {}

std::unique_ptr<FunctionData> noBind(ClientContext&, std::vector<Value>&, std::vector<LogicalType>&,
                                     std::unordered_map<std::string, Value>&, std::unordered_map<std::string, uint64>&,
                                     std::vector<LogicalType>&, std::vector<std::string>&, TableFilterSet&) {
    return std::make_unique<FunctionData>();
}

std::unique_ptr<FunctionOperatorData> noInit(ClientContext&, FunctionData*) {
    return std::make_unique<FunctionOperatorData>();
}

uint64 oneThread(ClientContext&, FunctionData*) { return 1; }
void noFinalize(ClientContext&, FunctionData*) {}
void noCombine(ClientContext&, FunctionData*, FunctionOperatorData*) {}

struct Shape {
    PredFunction::MaxThreadsCallback maxThreads;
    PredFunction::FinalizeCallback finalize;
    PredFunction::CombineCallback combine;
};

// A table-function generator that, like the built-in ones, ignores the requested types.
class ShapeGenerator : public FunctionGenerator {
public:
    ShapeGenerator(std::string name, Shape shape) : name_(std::move(name)), shape_(shape) {}

    std::string getName() override { return name_; }
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>&) override {
        return std::make_shared<PredFunction>(name_, std::vector<LogicalType>{LogicalType(LogicalTypeId::STRING)},
                                              noFunction, noBind, noInit, shape_.maxThreads, shape_.finalize,
                                              shape_.combine);
    }

private:
    std::string name_;
    Shape shape_;
};

class AggregateGenerator : public FunctionGenerator {
public:
    std::string getName() override { return "#sum"; }
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& types) override {
        return std::make_shared<Function>("#sum", types);
    }
};

std::string raisedMessage(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const OrvaneException& error) {
        return error.what();
    }
    return {};
}

class TableFunctionRolesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, shape] : std::vector<std::pair<std::string, Shape>>{
                 {"&source", {oneThread, nullptr, nullptr}},
                 {"&transform", {nullptr, nullptr, nullptr}},
                 {"&sink", {nullptr, noFinalize, noCombine}},
                 {"&finalizing", {oneThread, noFinalize, nullptr}},
             }) {
            std::unique_ptr<FunctionGenerator> generator = std::make_unique<ShapeGenerator>(name, shape);
            functions.registerFunctionGen(generator);
        }
        std::unique_ptr<FunctionGenerator> aggregate = std::make_unique<AggregateGenerator>();
        functions.registerFunctionGen(aggregate);
    }

    FunctionRegister functions;
};

TEST_F(TableFunctionRolesTest, RolesFollowTheCallbacksPresent) {
    struct Case {
        std::string name;
        bool source;
        bool sink;
    };
    const std::vector<LogicalType> anyTypes{LogicalType(LogicalTypeId::BIGINT)};
    for (const Case& c : std::vector<Case>{{"&source", true, false},
                                           {"&transform", false, false},
                                           {"&sink", false, true},
                                           {"&finalizing", true, false}}) {
        SCOPED_TRACE(c.name);
        const TableFunctionRoles roles = getTableFunctionRoles(functions, c.name, anyTypes);
        EXPECT_EQ(roles.source, c.source);
        EXPECT_EQ(roles.sink, c.sink);
        const TableFunctionRoles direct = getTableFunctionRoles(*getPredFunction(functions, c.name, {}));
        EXPECT_EQ(direct.source, c.source);
        EXPECT_EQ(direct.sink, c.sink);
    }
}

// Equal type lists give the very descriptor the register keeps; other lists, even ones that
// hash alike, give a second descriptor of the same content.
TEST_F(TableFunctionRolesTest, LookupsReturnTheCachedDescriptor) {
    const std::vector<LogicalType> narrow{LogicalType::createDecimal(4, 1)};
    const std::vector<LogicalType> wide{LogicalType::createDecimal(9, 1)};
    PredFunction* first = getPredFunction(functions, "&source", narrow);
    EXPECT_EQ(getPredFunction(functions, "&source", narrow), first);
    EXPECT_EQ(functions.getFunction("&source", narrow).get(), first);
    PredFunction* second = getPredFunction(functions, "&source", wide);
    EXPECT_NE(second, first);
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(first->returnType, LogicalType(LogicalTypeId::UNKNOWN));
}

TEST_F(TableFunctionRolesTest, NamesWithoutATableFunctionAreRefused) {
    for (const std::string name : {"&missing", "#sum", "sum"}) {
        SCOPED_TRACE(name);
        const std::string expected = "table function '" + name + "' does not exist.";
        EXPECT_EQ(raisedMessage([&] { getPredFunction(functions, name, {}); }), expected);
        EXPECT_EQ(raisedMessage([&] { getTableFunctionRoles(functions, name, {}); }), expected);
    }
}

} // namespace
} // namespace orvane
