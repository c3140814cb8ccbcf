#include <gtest/gtest.h>

#include "core/exception.hpp"
#include "csv_test_reading.hpp"

namespace orvane {
namespace {

struct Detected {
    std::string delimiter;
    bool header;
    std::vector<std::string> names;
    std::vector<PhysicalType> types;
};

Detected detect(const std::string& text, BufferedCSVReaderOptions options = {}) {
    ScratchDirectory scratch;
    LocalFileSystem fileSystem;
    options.file_path = csv_test::writeFile(scratch, "f.csv", text);
    BufferedCSVReader reader(fileSystem, options, {}, {});
    return {reader.options.delimiter, reader.options.header, reader.column_names, reader.column_types};
}

constexpr PhysicalType S = PhysicalType::STRING;
constexpr PhysicalType D = PhysicalType::DOUBLE;
constexpr PhysicalType B = PhysicalType::BIGINT;

TEST(CsvDetectionTest, DialectHeaderNamesAndTypes) {
    struct Case {
        const char* name;
        std::string text;
        Detected expected;
    };
    const std::vector<Case> cases = {
        {"comma with header", "name,age,score\nann,30,1.5\nbob,40,2\n",
         {",", true, {"NAME", "AGE", "SCORE"}, {S, B, D}}},
        {"pipe beats the one-column comma reading", "a|b\n1|2\n3|4\n", {"|", true, {"A", "B"}, {B, B}}},
        {"semicolon", "x;y\n1.5;a\n2;b\n", {";", true, {"X", "Y"}, {D, S}}},
        {"tab", "1\t2\n3\t4\n", {"\t", false, {"column0", "column1"}, {B, B}}},
        {"text only: no header", "x,y\na,b\nc,d\n", {",", false, {"column0", "column1"}, {S, S}}},
        {"one row decides its own types", "1,2\n", {",", false, {"column0", "column1"}, {B, B}}},
        {"duplicate and empty header names", "A,A,,A\n1,2,3,4\n",
         {",", true, {"A", "A_1", "COLUMN2", "A_2"}, {B, B, B, B}}},
        {"NULLs never narrow", "k,v\n1,\n2,\n3,2.5\n", {",", true, {"K", "V"}, {B, D}}},
        {"quoted values with delimiters", "id,t\n1,\"a,b\"\n2,\"c\"\n", {",", true, {"ID", "T"}, {B, S}}},
        {"lines before the table are skipped", "title\n\nid,v\n1,2\n3,4\n", {",", true, {"ID", "V"}, {B, B}}},
    };
    for (const auto& c : cases) {
        const Detected got = detect(c.text);
        EXPECT_EQ(got.delimiter, c.expected.delimiter) << c.name;
        EXPECT_EQ(got.header, c.expected.header) << c.name;
        EXPECT_EQ(got.names, c.expected.names) << c.name;
        EXPECT_EQ(got.types, c.expected.types) << c.name;
    }
}

TEST(CsvDetectionTest, GivenOptionsOverrideDetection) {
    BufferedCSVReaderOptions allText;
    allText.all_varchar = true;
    const Detected text = detect("a,b\n1,2\n", allText);
    EXPECT_EQ(text.types, (std::vector<PhysicalType>{S, S}));

    BufferedCSVReaderOptions header;
    header.has_header = true;
    header.header = true;
    const Detected given = detect("p,q\nr,s\n", header);
    EXPECT_TRUE(given.header);
    EXPECT_EQ(given.names, (std::vector<std::string>{"P", "Q"}));

    header.header = false;
    const Detected none = detect("id,v\n1,2\n", header);
    EXPECT_FALSE(none.header);
    EXPECT_EQ(none.types, (std::vector<PhysicalType>{S, S}));
}

TEST(CsvDetectionTest, TypesAreRefinedOverLaterSamples) {
    // The first sample holds integers only; a later one a decimal.
    std::string text = "v\n";
    for (int i = 0; i < 3000; i++) {
        text += std::to_string(i) + "\n";
    }
    text += "0.5\n";
    BufferedCSVReaderOptions small;
    small.sample_chunk_rows = 1024;
    small.sample_chunks = 4;
    EXPECT_EQ(detect(text, small).types, (std::vector<PhysicalType>{D}));
}

TEST(CsvDetectionTest, SamplesOfALargeFileAreSpreadOverIt) {
    // Far more rows than the samples hold; only the last fifth has decimals, and a quoted line
    // break near every jump target tests the resynchronisation.
    ScratchDirectory scratch;
    LocalFileSystem fileSystem;
    std::string text = "id,v,t\n";
    constexpr int ROWS = 60000;
    for (int i = 0; i < ROWS; i++) {
        text += std::to_string(i) + "," + std::to_string(i) + (i > ROWS * 4 / 5 ? ".5" : "") +
                (i % 7 == 0 ? ",\"a\nb\"\n" : ",c\n");
    }
    BufferedCSVReaderOptions options;
    options.file_path = csv_test::writeFile(scratch, "f.csv", text);
    BufferedCSVReader reader(fileSystem, options, {}, {});
    EXPECT_EQ(reader.column_types, (std::vector<PhysicalType>{B, D, S}));
    const auto rows = csv_test::readAll(reader);
    ASSERT_EQ(rows.size(), static_cast<uint64>(ROWS));
    EXPECT_EQ(rows[7], (std::vector<std::string>{"7", "7.000000", "a\nb"}));
}

TEST(CsvDetectionTest, FilesWithoutRowsAreRefused) {
    for (const std::string text : {"", "\n\n\n"}) {
        EXPECT_THROW(detect(text), NotImplementedException) << text.size();
    }
}

TEST(CsvDetectionTest, RowsReadAfterDetectionStartAfterTheHeader) {
    ScratchDirectory scratch;
    LocalFileSystem fileSystem;
    BufferedCSVReaderOptions options;
    options.file_path = csv_test::writeFile(scratch, "f.csv", "\xEF\xBB\xBFid,name\n1,a\n2,b\n");
    BufferedCSVReader reader(fileSystem, options, {}, {});
    EXPECT_EQ(reader.column_names, (std::vector<std::string>{"ID", "NAME"}));
    EXPECT_EQ(csv_test::readAll(reader), (csv_test::Rows{{"1", "a"}, {"2", "b"}}));
}

} // namespace
} // namespace orvane
