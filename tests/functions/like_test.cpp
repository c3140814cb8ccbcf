#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/exception.hpp"
#include "engine/catalog/client_context.hpp"
#include "functions/function_messages.hpp"
#include "functions/like_func.hpp"
#include "planner/filters/table_filter_set.hpp"

namespace orvane {
namespace {

// The obvious matcher: '%' any run of bytes, '_' one byte (the texts here are ASCII).
bool referenceMatch(const std::string& pattern, const std::string& text, size_t p = 0, size_t t = 0) {
    if (p == pattern.size()) {
        return t == text.size();
    }
    if (pattern[p] == '%') {
        for (size_t skip = t; skip <= text.size(); skip++) {
            if (referenceMatch(pattern, text, p + 1, skip)) {
                return true;
            }
        }
        return false;
    }
    return t < text.size() && (pattern[p] == '_' || pattern[p] == text[t]) &&
           referenceMatch(pattern, text, p + 1, t + 1);
}

TEST(LikePattern, MatchesTableOfCases) {
    struct Case {
        std::string pattern;
        std::string text;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"abc", "abc", true},      {"abc", "abcd", false},    {"abc%", "abcdef", true},   {"abc%", "xabc", false},
        {"%abc", "xxabc", true},   {"%abc", "abcx", false},   {"%abc%", "xabcx", true},   {"a%c", "ac", true},
        {"a%c", "abc", true},      {"a%c", "acb", false},     {"ab%ba", "aba", false},    {"%ab%ab%", "abab", true},
        {"%ab%ab%", "ab", false},  {"a%%b", "axyb", true},    {"a_c", "abc", true},       {"a_c", "ac", false},
        {"a_c", "a\xC3\xA9" "c", true}, {"%_", "", false},    {"_%_", "x\xE2\x82\xAC", true}, {"ABC", "abc", false},
        {"", "", true},            {"", "a", false},          {"%", "", true},            {"%%", "anything", true},
        {"%b_", "abcbd", true},    {"%b_", "abcb", false},    {"a_%_z", "a12z", true},    {"a_%_z", "a1z", false},
        {"long segment that is not inlined%", "long segment that is not inlined at all", true},
    };
    for (const auto& c : cases) {
        StringLikeData pattern(c.pattern, 0);
        EXPECT_EQ(pattern.match(OrvaString(c.text)), c.matches) << "'" << c.pattern << "' on '" << c.text << "'";
    }
}

TEST(LikePattern, AgreesWithReferenceOnRandomPatterns) {
    const unsigned seed = 20261217;
    std::mt19937 random(seed);
    const std::string patternBytes = "ab%_";
    const std::string textBytes = "ab";
    for (int round = 0; round < 20000; round++) {
        std::string pattern;
        std::string text;
        for (int i = static_cast<int>(random() % 7); i > 0; i--) {
            pattern += patternBytes[random() % patternBytes.size()];
        }
        for (int i = static_cast<int>(random() % 9); i > 0; i--) {
            text += textBytes[random() % textBytes.size()];
        }
        ASSERT_EQ(StringLikeData(pattern, 0).match(OrvaString(text)), referenceMatch(pattern, text))
            << "seed " << seed << " pattern '" << pattern << "' text '" << text << "'";
    }
}

class LikeFunctionTest : public ::testing::Test {
protected:
    std::unique_ptr<FunctionData> bind(std::vector<Value> inputs, std::vector<std::string> names,
                                       std::unordered_map<std::string, uint64> bound) {
        std::vector<LogicalType> inputTypes;
        for (const Value& value : inputs) {
            inputTypes.emplace_back(value.getPhysicalType() == PhysicalType::STRING ? LogicalTypeId::STRING
                                                                                     : LogicalTypeId::INTEGER);
        }
        std::unordered_map<std::string, Value> named;
        std::vector<LogicalType> returnTypes;
        TableFilterSet filters;
        return likeBind(context, inputs, inputTypes, named, bound, returnTypes, names, filters);
    }

    // Runs the function on a chunk of (id, text) rows and returns the kept ids.
    std::vector<int32> keptIds(FunctionData& data, DataChunk& input) {
        DataChunk output;
        output.initializeEmpty(input.getTypes());
        auto local = likeInit(context, &data);
        likeFunction(context, &data, local.get(), &input, &output);
        std::vector<int32> ids;
        for (uint64 i = 0; i < output.count; i++) {
            ids.push_back(output.columns[0].getValue(i).getValueUnsafe<int32>());
        }
        return ids;
    }

    ClientContext context;
};

TEST_F(LikeFunctionTest, KeepsMatchingRowsInOrderAndDropsNull) {
    auto data = bind({Value("a%")}, {"S"}, {{"S", 1}});
    DataChunk input;
    input.initialize({LogicalType(LogicalTypeId::INTEGER), LogicalType(LogicalTypeId::STRING)});
    const std::vector<Value> texts = {Value("abc"), Value("b"), Value::null(), Value("a"), Value("")};
    for (uint64 i = 0; i < texts.size(); i++) {
        input.columns[0].setValue(i, Value(static_cast<int32>(i)));
        input.columns[1].setValue(i, texts[i]);
    }
    input.count = texts.size();
    EXPECT_EQ(keptIds(*data, input), (std::vector<int32>{0, 3}));
}

TEST_F(LikeFunctionTest, ConstantColumnKeepsAllOrNone) {
    for (const auto& [text, expected] : std::vector<std::pair<std::string, uint64>>{{"abc", 3}, {"xbc", 0}}) {
        auto data = bind({Value("a%")}, {"S"}, {{"S", 1}});
        DataChunk input;
        input.initialize({LogicalType(LogicalTypeId::INTEGER), LogicalType(LogicalTypeId::STRING)});
        for (uint64 i = 0; i < 3; i++) {
            input.columns[0].setValue(i, Value(static_cast<int32>(i)));
        }
        input.columns[1].reference(Value(text));
        input.count = 3;
        EXPECT_EQ(keptIds(*data, input).size(), expected) << text;
    }
}

TEST_F(LikeFunctionTest, RefusesWrongCalls) {
    struct Case {
        std::vector<Value> inputs;
        std::vector<std::string> names;
        std::unordered_map<std::string, uint64> bound;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{}, {"S"}, {{"S", 0}}, function_messages::LIKE_ONE_PATTERN},
        {{Value(static_cast<int32>(3))}, {"S"}, {{"S", 0}}, function_messages::LIKE_ONE_PATTERN},
        {{Value("a"), Value("b")}, {"S"}, {{"S", 0}}, function_messages::LIKE_ONE_PATTERN},
        {{Value("a")}, {"S"}, {}, function_messages::LIKE_UNBOUND_INPUT},
        {{Value("a")}, {}, {}, function_messages::LIKE_UNBOUND_INPUT},
    };
    for (const auto& c : cases) {
        try {
            bind(c.inputs, c.names, c.bound);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(LikeFunctionTest, RefusesNumberColumn) {
    auto data = bind({Value("1%")}, {"S"}, {{"S", 0}});
    DataChunk input;
    input.initialize({LogicalType(LogicalTypeId::INTEGER)});
    input.columns[0].setValue(0, Value(static_cast<int32>(1)));
    input.count = 1;
    EXPECT_THROW(keptIds(*data, input), std::exception);
}

} // namespace
} // namespace orvane
