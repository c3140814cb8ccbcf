#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "execution/functions/function_generator.hpp"
#include "execution/functions/function_register.hpp"

namespace orvane {
namespace {

// A generator that counts the descriptors it builds and when it is destroyed.
class CountingGenerator : public FunctionGenerator {
public:
    CountingGenerator(std::string name, int& created, int& destroyed)
        : name_(std::move(name)), created_(created), destroyed_(destroyed) {}
    ~CountingGenerator() override { destroyed_++; }

    std::string getName() override { return name_; }
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override {
        created_++;
        return std::make_shared<Function>(name_, argumentTypes, LogicalType(LogicalTypeId::UNKNOWN));
    }

private:
    std::string name_;
    int& created_;
    int& destroyed_;
};

TEST(FunctionRegisterTest, TheFirstRegistrationOfANameStays) {
    int created = 0;
    int destroyed = 0;
    FunctionRegister functions;
    std::unique_ptr<FunctionGenerator> first = std::make_unique<CountingGenerator>("&f", created, destroyed);
    FunctionGenerator* kept = first.get();
    functions.registerFunctionGen(first);
    EXPECT_EQ(first, nullptr);

    std::unique_ptr<FunctionGenerator> second = std::make_unique<CountingGenerator>("&f", created, destroyed);
    functions.registerFunctionGen(second);
    ASSERT_NE(second, nullptr);
    second.reset();
    EXPECT_EQ(destroyed, 1);

    std::shared_ptr<Function> function = functions.getFunction("&f", {});
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function, kept->getFunction({}));
}

TEST(FunctionRegisterTest, AnUnknownNameGivesNoFunction) {
    FunctionRegister functions;
    EXPECT_EQ(functions.getFunction("&read_csv", {LogicalType(LogicalTypeId::STRING)}), nullptr);
}

TEST(FunctionRegisterTest, DescriptorsAreMadeOncePerTypeList) {
    int created = 0;
    int destroyed = 0;
    FunctionRegister functions;
    std::unique_ptr<FunctionGenerator> generator = std::make_unique<CountingGenerator>("#sum", created, destroyed);
    functions.registerFunctionGen(generator);

    const std::vector<LogicalType> integers{LogicalType(LogicalTypeId::INTEGER)};
    const std::vector<LogicalType> dates{LogicalType::createDate()};
    std::shared_ptr<Function> first = functions.getFunction("#sum", integers);
    EXPECT_EQ(functions.getFunction("#sum", integers), first);
    EXPECT_EQ(created, 1);

    std::shared_ptr<Function> second = functions.getFunction("#sum", dates);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->arguments, dates);
    EXPECT_EQ(functions.getFunction("#sum", dates), second);
    EXPECT_EQ(created, 2);
}

} // namespace
} // namespace orvane
