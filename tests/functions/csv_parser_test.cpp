#include <gtest/gtest.h>

#include "core/exception.hpp"
#include "csv_test_reading.hpp"
#include "functions/csv_messages.hpp"

namespace orvane {
namespace {

using csv_test::Rows;

struct ParseCase {
    const char* name;
    std::string text;
    std::string delimiter;
    std::string escape;
    uint64 columns;
    Rows expected;
};

BufferedCSVReaderOptions givenDialect(const std::string& path, const std::string& delimiter,
                                      const std::string& escape) {
    BufferedCSVReaderOptions options;
    options.file_path = path;
    options.auto_detect = false;
    options.delimiter = delimiter;
    options.escape = escape;
    return options;
}

TEST(CsvParserTest, DialectsQuotesLineEndsAndEmptyValues) {
    const std::vector<ParseCase> cases = {
        {"comma", "a,b\n1,2\n", ",", "", 2, {{"a", "b"}, {"1", "2"}}},
        {"semicolon", "a;b\n1;2\n", ";", "", 2, {{"a", "b"}, {"1", "2"}}},
        {"pipe", "a|b\n1|2\n", "|", "", 2, {{"a", "b"}, {"1", "2"}}},
        {"tab", "a\tb\n1\t2\n", "\t", "", 2, {{"a", "b"}, {"1", "2"}}},
        {"quoted delimiter and line break", "\"x,y\",\"p\nq\"\n", ",", "", 2, {{"x,y", "p\nq"}}},
        {"doubled quote", "\"a\"\"b\",1\n", ",", "", 2, {{"a\"b", "1"}}},
        {"backslash escapes", "\"a\\\"b\\\\\",1\n", ",", "\\", 2, {{"a\"b\\", "1"}}},
        {"quote inside unquoted value is data", "a\"b,1\n", ",", "", 2, {{"a\"b", "1"}}},
        {"crlf", "1,2\r\n3,4\r\n", ",", "", 2, {{"1", "2"}, {"3", "4"}}},
        {"cr only", "1,2\r3,4\r", ",", "", 2, {{"1", "2"}, {"3", "4"}}},
        {"lf cr leaves a dropped empty line", "1,2\n\r3,4\n", ",", "", 2, {{"1", "2"}, {"3", "4"}}},
        {"byte-order mark", "\xEF\xBB\xBF" "1,2\n", ",", "", 2, {{"1", "2"}}},
        {"empty lines dropped", "\n1,2\n\n\n3,4\n", ",", "", 2, {{"1", "2"}, {"3", "4"}}},
        {"trailing delimiters", "1,2,3,,\n4,5,6,\n", ",", "", 3, {{"1", "2", "3"}, {"4", "5", "6"}}},
        {"empty values are NULL", "1,,\"\"\n", ",", "", 3, {{"1", "NULL", "NULL"}}},
        {"one column keeps empty lines as NULL", "a\n\n\"\"\nb\n", ",", "", 1, {{"a"}, {"NULL"}, {"NULL"}, {"b"}}},
        {"no final line end", "1,2\n3,4", ",", "", 2, {{"1", "2"}, {"3", "4"}}},
        {"quoted value closed at the end", "1,\"x\"", ",", "", 2, {{"1", "x"}}},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        LocalFileSystem fileSystem;
        const std::string path = csv_test::writeFile(scratch, "f.csv", c.text);
        BufferedCSVReader reader(fileSystem, givenDialect(path, c.delimiter, c.escape),
                                 std::vector<PhysicalType>(c.columns, PhysicalType::STRING), {});
        EXPECT_EQ(csv_test::readAll(reader), c.expected) << c.name;
    }
}

TEST(CsvParserTest, MalformedRowsRaiseTheirMessages) {
    struct ErrorCase {
        const char* name;
        std::string text;
        std::string escape;
        std::string message;
    };
    const std::vector<ErrorCase> cases = {
        {"too many values", "1,2\n3,4,5\n", "", csv_messages::tooManyValues("2", 2)},
        {"unterminated quotes", "1,\"2\n", "", "unterminated quotes"},
        {"quote followed by data", "\"1\"x,2\n", "", "quote should be followed by end of value"},
        {"escape before other byte", "\"a\\b\",2\n", "\\", "neither QUOTE nor ESCAPE is proceeded by ESCAPE."},
        {"doubled quote with backslash escape", "\"a\"\"b\",2\n", "\\", "quote should be followed by end of value"},
        {"too few values", "1,2\n3\n", "", "expected 2 values per row, but got 1"},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        LocalFileSystem fileSystem;
        const std::string path = csv_test::writeFile(scratch, "f.csv", c.text);
        BufferedCSVReader reader(fileSystem, givenDialect(path, ",", c.escape),
                                 {PhysicalType::STRING, PhysicalType::STRING}, {});
        try {
            csv_test::readAll(reader);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ParsingException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
    }
}

TEST(CsvParserTest, LinesUpToTheBufferLimitAndOnePast) {
    for (const uint64 lineBytes : {csv_messages::MAXIMUM_LINE_SIZE, csv_messages::MAXIMUM_LINE_SIZE + 1}) {
        ScratchDirectory scratch;
        LocalFileSystem fileSystem;
        const std::string value(lineBytes - 1, 'v');
        const std::string path = csv_test::writeFile(scratch, "f.csv", value + "\nx\n");
        BufferedCSVReader reader(fileSystem, givenDialect(path, ",", ""), {PhysicalType::STRING}, {});
        if (lineBytes == csv_messages::MAXIMUM_LINE_SIZE) {
            const auto rows = csv_test::readAll(reader);
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0][0], value);
        } else {
            EXPECT_THROW(csv_test::readAll(reader), ParsingException);
        }
    }
}

TEST(CsvParserTest, RowsComeInChunksOf1024) {
    ScratchDirectory scratch;
    LocalFileSystem fileSystem;
    std::string text;
    for (int i = 0; i < 1025; i++) {
        text += std::to_string(i) + ",s" + std::to_string(i) + "\n";
    }
    const std::string path = csv_test::writeFile(scratch, "f.csv", text);
    BufferedCSVReader reader(fileSystem, givenDialect(path, ",", ""), {PhysicalType::BIGINT, PhysicalType::STRING}, {});
    std::vector<uint64> sizes;
    const auto rows = csv_test::readAll(reader, &sizes);
    EXPECT_EQ(sizes, (std::vector<uint64>{1024, 1, 0}));
    ASSERT_EQ(rows.size(), 1025u);
    EXPECT_EQ(rows[1024], (std::vector<std::string>{"1024", "s1024"}));
}

TEST(CsvParserTest, ConversionFailureNamesTheColumnAndLines) {
    ScratchDirectory scratch;
    LocalFileSystem fileSystem;
    const std::string path = csv_test::writeFile(scratch, "f.csv", "1\n2\nx\n");
    BufferedCSVReaderOptions options = givenDialect(path, ",", "");
    BufferedCSVReader reader(fileSystem, options, {PhysicalType::BIGINT}, {});
    reader.column_names = {"n"};
    try {
        csv_test::readAll(reader);
        ADD_FAILURE() << "no error";
    } catch (const ParsingException& error) {
        EXPECT_NE(std::string(error.what()).find("in column \"n\" between line 1 and 3"), std::string::npos)
            << error.what();
    }
}

TEST(CsvParserTest, InvalidUtf8InATextColumnIsRefused) {
    ScratchDirectory scratch;
    LocalFileSystem fileSystem;
    const std::string path = csv_test::writeFile(scratch, "f.csv", "ok\nbad\xff\n");
    BufferedCSVReader reader(fileSystem, givenDialect(path, ",", ""), {PhysicalType::STRING}, {});
    EXPECT_THROW(csv_test::readAll(reader), ParsingException);
}

TEST(CsvParserTest, MultiByteDelimiterIsNotImplemented) {
    ScratchDirectory scratch;
    LocalFileSystem fileSystem;
    const std::string path = csv_test::writeFile(scratch, "f.csv", "1::2\n");
    EXPECT_THROW(
        {
            BufferedCSVReader reader(fileSystem, givenDialect(path, "::", ""),
                                     {PhysicalType::STRING, PhysicalType::STRING}, {});
            csv_test::readAll(reader);
        },
        NotImplementedException);
}

} // namespace
} // namespace orvane
