#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/facade/text_output_builder.hpp"
#include "parser/predicate.hpp"
#include "raised_error.hpp"

namespace orvane {
namespace {

// One column holding the value in row 0 and NULL in row 1.
DataChunk valueAndNull(const LogicalType& type, const Value& value) {
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>{type});
    chunk.setValue(0, 0, value);
    chunk.setValue(0, 1, Value::null());
    chunk.count = 2;
    return chunk;
}

std::string printed(DataChunk& chunk, Predicate& predicate) {
    std::ostringstream out;
    TextOutputBuilder::outputAtoms(chunk, &predicate, out);
    return out.str();
}

TEST(TextOutputBuilderTest, EveryTypePrintsByteExactIncludingItsExtremes) {
    struct Case {
        LogicalType type;
        Value value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {LogicalTypeId::BOOLEAN, Value(uint8(1)), "1"},
        {LogicalTypeId::TINYINT, Value(std::numeric_limits<int8>::min()), "-128"},
        {LogicalTypeId::SMALLINT, Value(int16(-300)), "-300"},
        {LogicalTypeId::INTEGER, Value(std::numeric_limits<int32>::max()), "2147483647"},
        {LogicalTypeId::BIGINT, Value(std::numeric_limits<int64>::max()), "9223372036854775807"},
        {LogicalTypeId::BIGINT, Value(std::numeric_limits<int64>::min()), "-9223372036854775808"},
        {LogicalTypeId::UTINYINT, Value(uint8(255)), "255"},
        {LogicalTypeId::USMALLINT, Value(uint16(65535)), "65535"},
        {LogicalTypeId::UINTEGER, Value(std::numeric_limits<uint32>::max()), "4294967295"},
        {LogicalTypeId::UBIGINT, Value(std::numeric_limits<uint64>::max()), "18446744073709551615"},
        {LogicalTypeId::HASH, Value(std::numeric_limits<uint64>::max()), "18446744073709551615"},
        {LogicalTypeId::ADDRESS, Value(uint64(12)), "12"},
        {LogicalTypeId::FLOAT, Value(0.25f), "0.250000"},
        {LogicalTypeId::DOUBLE, Value(1.5), "1.500000"},
        {LogicalTypeId::DOUBLE, Value(std::numeric_limits<double>::max()),
         std::to_string(std::numeric_limits<double>::max())},
        {LogicalTypeId::FLOAT, Value(std::numeric_limits<float>::max()),
         std::to_string(std::numeric_limits<float>::max())},
        {LogicalType::createDecimal(10, 2), Value(int64(-5)), "-0.05"},
        {LogicalType::createDecimal(18, 0), Value(int64(42)), "42"},
        {LogicalType::createDate(), Value(int32(0)), "1970-01-01"},
        {LogicalType::createDate(), Value(std::numeric_limits<int32>::max()), "5881580-07-11"},
        {LogicalType::createTimestamp(), Value(int64(0)), "1970-01-01 00:00:00"},
        {LogicalType::createTimestamp(), Value(std::numeric_limits<int64>::max()), "294247-01-10 04:00:54.775807"},
        {LogicalTypeId::STRING, Value("abc"), "\"abc\""},
        {LogicalTypeId::STRING, Value(""), "\"\""},
        {LogicalTypeId::STRING, Value("say \"hi\", then\\go\nnow"), "\"say \"hi\", then\\go\nnow\""},
        {LogicalTypeId::STRING, Value("a text well beyond twelve bytes"), "\"a text well beyond twelve bytes\""},
    };
    Predicate predicate("edge", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toString() + " " + c.text);
        DataChunk chunk = valueAndNull(c.type, c.value);
        EXPECT_EQ(printed(chunk, predicate), "edge(" + c.text + ").\nedge(NULL).\n");
    }
}

TEST(TextOutputBuilderTest, RowsJoinTheirColumnsWithoutBlanks) {
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>{LogicalTypeId::INTEGER, LogicalTypeId::STRING, LogicalTypeId::DOUBLE});
    chunk.setValue(0, 0, Value(int32(1)));
    chunk.setValue(1, 0, Value("abc"));
    chunk.setValue(2, 0, Value(2.0));
    chunk.setValue(0, 1, Value(int32(-2)));
    chunk.setValue(1, 1, Value::null());
    chunk.setValue(2, 1, Value(0.5));
    chunk.count = 2;
    Predicate three("edge", 3);
    EXPECT_EQ(printed(chunk, three), "edge(1,\"abc\",2.000000).\nedge(-2,NULL,0.500000).\n");
    // Only the predicate's own columns are printed.
    Predicate two("edge", 2);
    EXPECT_EQ(printed(chunk, two), "edge(1,\"abc\").\nedge(-2,NULL).\n");
    Predicate none("flag", 0);
    EXPECT_EQ(printed(chunk, none), "flag().\nflag().\n");
}

TEST(TextOutputBuilderTest, ChunksOfOtherKindsPrintTheirRows) {
    DataChunk chunk;
    chunk.initializeEmpty(std::vector<LogicalType>{LogicalTypeId::BIGINT, LogicalTypeId::STRING});
    chunk.columns[0].sequence(10, 0, 2, 11);
    chunk.columns[1].reference(Value("same"));
    chunk.count = 4;
    Predicate predicate("p", 2);
    EXPECT_EQ(printed(chunk, predicate), "p(10,\"same\").\np(10,\"same\").\np(11,\"same\").\np(11,\"same\").\n");
}

TEST(TextOutputBuilderTest, AnEmptyChunkPrintsNothing) {
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>{LogicalTypeId::INTEGER});
    Predicate predicate("p", 1);
    EXPECT_EQ(printed(chunk, predicate), "");
}

TEST(TextOutputBuilderTest, AChunkNarrowerThanThePredicateIsRefused) {
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>{LogicalTypeId::INTEGER});
    chunk.count = 1;
    chunk.setValue(0, 0, Value(int32(1)));
    Predicate predicate("p", 2);
    RaisedError error = raisedError([&] { printed(chunk, predicate); });
    EXPECT_EQ(error.code, GenericException::CODE);
    EXPECT_EQ(error.message, "Cannot print a chunk of 1 columns as facts of predicate 'p' of arity 2");
}

TEST(TextOutputBuilderTest, PrintValQuotesOnlyStrings) {
    std::string out;
    printVal(Value("7"), out, LogicalType(LogicalTypeId::INTEGER));
    printVal(Value("7"), out, LogicalType(LogicalTypeId::STRING));
    printVal(Value::null(), out, LogicalType(LogicalTypeId::STRING));
    EXPECT_EQ(out, "7\"7\"NULL");
}

} // namespace
} // namespace orvane
