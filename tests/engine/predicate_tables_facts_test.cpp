#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/logger.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "engine_test_support.hpp"
#include "raised_error.hpp"
#include "scratch_directory.hpp"

namespace orvane {
namespace {

using engine_test::addFact;
using engine_test::chunkSizes;
using engine_test::storedRows;
using engine_test::tablesOf;
using engine_test::typedTerm;

constexpr int PARSING = ParsingException::CODE;

struct FactTypeCase {
    const char* name;
    LogicalType column;
    std::function<Term(uint64)> term;
};

TEST(PredicateTablesFactsTest, FactsOfEveryTypeLoadIntoFullChunks) {
    const std::vector<FactTypeCase> cases = {
        {"TINYINT", LogicalTypeId::TINYINT, [](uint64 i) { return Term(int8(int64(i % 200) - 100)); }},
        {"SMALLINT", LogicalTypeId::SMALLINT, [](uint64 i) { return Term(int16(int64(i) - 1000)); }},
        {"INTEGER", LogicalTypeId::INTEGER, [](uint64 i) { return Term(int32(int64(i) * 1000 - 7)); }},
        {"BIGINT", LogicalTypeId::BIGINT, [](uint64 i) { return Term(int64(i) * 1000000007 - 99); }},
        {"UTINYINT", LogicalTypeId::UTINYINT, [](uint64 i) { return Term(uint8(i % 256)); }},
        {"USMALLINT", LogicalTypeId::USMALLINT, [](uint64 i) { return Term(uint16(i * 20)); }},
        {"UINTEGER", LogicalTypeId::UINTEGER, [](uint64 i) { return Term(uint32(i * 100000)); }},
        {"UBIGINT", LogicalTypeId::UBIGINT, [](uint64 i) { return Term(uint64(i * 1000000000000000 + 1)); }},
        {"FLOAT", LogicalTypeId::FLOAT, [](uint64 i) { return Term(float(i) / 4); }},
        {"DOUBLE", LogicalTypeId::DOUBLE, [](uint64 i) { return Term(double(i) / 8); }},
        {"STRING", LogicalTypeId::STRING,
         [](uint64 i) { return Term(std::string("a longer value number ") + std::to_string(i)); }},
        {"BOOLEAN", LogicalTypeId::BOOLEAN,
         [](uint64 i) { return typedTerm(Term(uint8(i % 2)), LogicalType(LogicalTypeId::BOOLEAN)); }},
        {"DATE", LogicalType::createDate(),
         [](uint64 i) { return typedTerm(Term(int32(i) - 400), LogicalType::createDate()); }},
        {"TIMESTAMP", LogicalType::createTimestamp(),
         [](uint64 i) { return typedTerm(Term(int64(i) * 1000003), LogicalType::createTimestamp()); }},
        {"DECIMAL", LogicalType::createDecimal(10, 2),
         [](uint64 i) { return typedTerm(Term(int64(i) - 1250), LogicalType::createDecimal(10, 2)); }},
        {"HASH", LogicalTypeId::HASH, [](uint64 i) { return typedTerm(Term(~i), LogicalType(LogicalTypeId::HASH)); }},
    };
    const uint64 facts = 2500;
    for (const FactTypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = engine_test::makeContext();
        PredicateTables& tables = tablesOf(*context, "p", 2);
        auto isNullRow = [](uint64 i) { return i % 7 == 3; };
        for (uint64 i = 0; i < facts; i++) {
            addFact(tables, {Term(int32(i)), isNullRow(i) ? Term::createNull() : c.term(i)});
        }
        EXPECT_EQ(tables.getCount(), facts);
        tables.initializeChunks();
        EXPECT_EQ(chunkSizes(tables), (std::vector<uint64>{1024, 1024, 452}));
        EXPECT_EQ(tables.getTypes()[1], c.column);
        ChunkCollection& chunks = tables.getChunks();
        for (uint64 k = 0; k < chunks.chunkCount(); k++) {
            EXPECT_EQ(chunks.getChunk(k).capacity, STANDARD_VECTOR_SIZE);
            EXPECT_EQ(chunks.getChunk(k).columns[1].getType(), c.column);
        }
        for (uint64 i = 0; i < facts; i++) {
            ASSERT_EQ(tables.getValue(0, i), Value(int32(i)));
            Value stored = tables.getValue(1, i);
            if (isNullRow(i)) {
                ASSERT_TRUE(stored.isNull()) << i;
            } else {
                ASSERT_EQ(stored, c.term(i).getValue()) << i;
            }
        }
        EXPECT_EQ(tables.getCount(), facts);
    }
}

TEST(PredicateTablesFactsTest, RangeFactsExpandEveryCombination) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 3);
    addFact(tables, {Term::createRange(1, 3), Term(uint8(7)), Term::createRange(10, 11)});
    EXPECT_EQ(tables.getCount(), 6u);
    tables.initializeChunks();
    EXPECT_EQ(storedRows(tables),
              (std::vector<std::string>{"1,7,10", "2,7,10", "3,7,10", "1,7,11", "2,7,11", "3,7,11"}));
    EXPECT_EQ(tables.getTypes(), (std::vector<LogicalType>{LogicalTypeId::BIGINT, LogicalTypeId::UTINYINT,
                                                           LogicalTypeId::BIGINT}));
}

TEST(PredicateTablesFactsTest, LongRangesFillChunksOfTheirOwn) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 1);
    addFact(tables, {Term::createRange(1, 2500)});
    EXPECT_EQ(tables.getCount(), 2500u);
    tables.initializeChunks();
    EXPECT_EQ(chunkSizes(tables), (std::vector<uint64>{1024, 1024, 452}));
    EXPECT_EQ(tables.getChunks().getChunk(2).capacity, STANDARD_VECTOR_SIZE);
    for (uint64 row = 0; row < 2500; row++) {
        ASSERT_EQ(tables.getValue(0, row), Value(int64(row + 1)));
    }
}

TEST(PredicateTablesFactsTest, RangeConstantsTakeTheWidenedColumnType) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 2);
    addFact(tables, {Term::createRange(1, 2000), Term(uint8(5))});
    addFact(tables, {Term(uint8(1)), Term(uint16(300))});
    EXPECT_EQ(tables.getCount(), 2001u);
    tables.initializeChunks();
    ASSERT_EQ(tables.getTypes()[1], LogicalType(LogicalTypeId::USMALLINT));
    for (uint64 row = 0; row < tables.getCount(); row++) {
        Value value = tables.getValue(1, row);
        ASSERT_EQ(value.getPhysicalType(), PhysicalType::USMALLINT);
        ASSERT_TRUE(value == Value(uint16(5)) || value == Value(uint16(300))) << row;
    }
    EXPECT_EQ(storedRows(tables).back(), "2000,5");
}

TEST(PredicateTablesFactsTest, RangeColumnsWidenedBeyondBigintAreConverted) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 1);
    addFact(tables, {Term::createRange(1, 3)});
    addFact(tables, {Term(2.5)});
    tables.initializeChunks();
    EXPECT_EQ(tables.getTypes()[0], LogicalType(LogicalTypeId::DOUBLE));
    std::vector<std::string> rows = storedRows(tables);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"1.000000", "2.000000", "2.500000", "3.000000"}));
}

TEST(PredicateTablesFactsTest, AnEmptyRangeGivesNoRow) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 2);
    addFact(tables, {Term::createRange(5, 3), Term(uint8(1))});
    EXPECT_EQ(tables.getCount(), 0u);
    tables.initializeChunks();
    EXPECT_EQ(tables.getChunks().getCount(), 0u);
}

TEST(PredicateTablesFactsTest, FactTypesWidenToTheirCommonType) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 2);
    addFact(tables, {Term(uint8(1)), Term(uint8(2))});
    addFact(tables, {Term(uint8(3)), Term(4.5)});
    addFact(tables, {Term(int8(-1)), Term::createNull()});
    tables.initializeChunks();
    EXPECT_EQ(tables.getTypes(),
              (std::vector<LogicalType>{LogicalTypeId::SMALLINT, LogicalTypeId::DOUBLE}));
    EXPECT_EQ(storedRows(tables), (std::vector<std::string>{"1,2.000000", "3,4.500000", "-1,NULL"}));
}

TEST(PredicateTablesFactsTest, LaterFactsWidenTheStoredRows) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 1);
    addFact(tables, {Term(uint8(1))});
    tables.initializeChunks();
    addFact(tables, {Term(uint16(300))});
    EXPECT_EQ(tables.getCount(), 2u); // the stored row and the queued one
    tables.initializeChunks();
    EXPECT_EQ(tables.getTypes()[0], LogicalType(LogicalTypeId::USMALLINT));
    EXPECT_EQ(tables.getChunks().getTypes()[0], LogicalType(LogicalTypeId::USMALLINT));
    EXPECT_EQ(storedRows(tables), (std::vector<std::string>{"1", "300"}));
}

TEST(PredicateTablesFactsTest, RefusedFactsLeaveTheTableAsItWas) {
    struct Case {
        const char* name;
        std::vector<Term> first;
        std::vector<Term> refused;
        int code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"text in a number column", {Term(uint8(1)), Term(uint8(2))}, {Term(uint8(3)), Term("abc")}, PARSING,
         "Error: conflicting types in column 1 of predicate 'p': a STRING value in a UTINYINT column."},
        {"number in a text column", {Term("abc"), Term(uint8(2))}, {Term(4.5), Term(uint8(2))}, PARSING,
         "Error: conflicting types in column 0 of predicate 'p': a DOUBLE value in a STRING column."},
        {"number in a date column",
         {Term(uint8(1)), typedTerm(Term(int32(5)), LogicalType::createDate())},
         {Term(uint8(1)), Term(int32(6))},
         PARSING,
         "Error: conflicting types in column 1 of predicate 'p': a INTEGER value in a DATE column."},
        {"arithmetic", {Term(uint8(1)), Term(uint8(2))},
         {Term(uint8(1)), Term::createArith(Term(uint8(1)), Term(uint8(2)), '+')}, NotImplementedException::CODE,
         "Arith term in fact not implemented!"},
        {"ranges beyond a table", {Term(uint8(1)), Term(uint8(2))},
         {Term::createRange(0, 100000), Term::createRange(0, 100000)}, PARSING,
         "Error: the ranges of a fact of predicate 'p' give more rows than a table can hold."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = engine_test::makeContext();
        PredicateTables& tables = tablesOf(*context, "p", 2);
        addFact(tables, c.first);
        const std::vector<LogicalType> types = tables.getTypes();
        RaisedError error = raisedError([&] { addFact(tables, c.refused); });
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(tables.getTypes(), types);
        EXPECT_EQ(tables.getCount(), 1u);
        tables.initializeChunks();
        EXPECT_EQ(tables.getChunks().getCount(), 1u);
    }
}

TEST(PredicateTablesFactsTest, AColumnOfOnlyNullsCannotLoad) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "q", 1);
    addFact(tables, {Term::createNull()});
    RaisedError error = raisedError([&] { tables.initializeChunks(); });
    EXPECT_EQ(error.code, PARSING);
    EXPECT_EQ(error.message, "Cannot infer type for column 0 of predicate 'q'. Please check that not all facts have "
                             "NULL in this column.");
    EXPECT_EQ(tables.getCount(), 1u); // still queued
    addFact(tables, {Term(uint8(4))});
    tables.initializeChunks();
    EXPECT_EQ(storedRows(tables), (std::vector<std::string>{"NULL", "4"}));
}

TEST(PredicateTablesFactsTest, UpdateTypesCastsOnlyWhenAColumnWidens) {
    ScratchDirectory scratch;
    const std::string log = scratch / "cast.log";
    ASSERT_EQ(init_logger(log.c_str(), 0), 0);
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 2);
    addFact(tables, {Term(uint8(1)), Term("x")});
    tables.initializeChunks();

    EXPECT_FALSE(tables.updateTypes({LogicalTypeId::UTINYINT, LogicalTypeId::STRING}));
    EXPECT_FALSE(tables.updateTypes({LogicalTypeId::UTINYINT, LogicalTypeId::UNKNOWN}));
    EXPECT_TRUE(tables.updateTypes({LogicalTypeId::INTEGER, LogicalTypeId::STRING}));
    RaisedError conflict = raisedError([&] { tables.updateTypes({LogicalTypeId::INTEGER, LogicalTypeId::DATE}); });
    close_logger();
    EXPECT_EQ(conflict.code, GenericException::CODE);
    EXPECT_EQ(conflict.message, "Column 1 of predicate 'p' holds STRING values and cannot take DATE values");

    EXPECT_EQ(tables.getTypes(), (std::vector<LogicalType>{LogicalTypeId::INTEGER, LogicalTypeId::STRING}));
    EXPECT_EQ(tables.getChunks().getChunk(0).columns[0].getType(), LogicalType(LogicalTypeId::INTEGER));
    EXPECT_EQ(tables.getValue(0, 0), Value(int32(1)));
    std::ifstream in(log);
    std::vector<std::string> warnings;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" - WARNING - ") != std::string::npos) {
            warnings.push_back(line);
        }
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(" - WARNING - Casting predicate tables of type p. For better optimization"),
              std::string::npos)
        << warnings[0];
}

TEST(PredicateTablesFactsTest, OutputChunksSetTheTypesAndKeepFullChunksWhole) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 2);
    std::vector<std::vector<int64>> rows;
    for (int64 i = 0; i < 1024; i++) {
        rows.push_back({i, -i});
    }
    DataChunk small = engine_test::bigintChunk({{1, 2}, {3, 4}}, 2);
    DataChunk full = engine_test::bigintChunk(rows, 2);

    tables.appendInChunkCollection(small);
    EXPECT_EQ(tables.getTypes(), (std::vector<LogicalType>{LogicalTypeId::BIGINT, LogicalTypeId::BIGINT}));
    tables.appendInChunkCollection(full);
    // The partly filled chunk stays last and keeps taking rows.
    EXPECT_EQ(chunkSizes(tables), (std::vector<uint64>{1024, 2}));
    tables.appendInChunkCollection(small);
    EXPECT_EQ(chunkSizes(tables), (std::vector<uint64>{1024, 4}));
    EXPECT_EQ(tables.getCount(), 1028u);
    std::vector<std::string> stored = storedRows(tables);
    EXPECT_EQ(stored[1023], "1023,-1023");
    EXPECT_EQ(stored[1024], "1,2");
    EXPECT_EQ(stored[1027], "3,4");
}

TEST(PredicateTablesFactsTest, OutputChunksOfNarrowerTypesAreConverted) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = tablesOf(*context, "p", 1);
    addFact(tables, {Term(int64(5))});
    tables.initializeChunks();
    DataChunk narrow;
    narrow.initialize(std::vector<LogicalType>{LogicalTypeId::INTEGER});
    narrow.setValue(0, 0, Value(int32(7)));
    narrow.count = 1;
    tables.appendInChunkCollection(narrow);
    EXPECT_EQ(storedRows(tables), (std::vector<std::string>{"5", "7"}));
    EXPECT_EQ(tables.getChunks().getTypes()[0], LogicalType(LogicalTypeId::BIGINT));
}

} // namespace
} // namespace orvane
