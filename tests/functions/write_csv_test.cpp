#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/scratch_directory.hpp"
#include "core/data_chunk.hpp"
#include "core/exception.hpp"
#include "engine/catalog/client_context.hpp"
#include "functions/write_csv_data.hpp"
#include "functions/write_csv_func.hpp"
#include "functions/write_csv_messages.hpp"
#include "functions/write_csv_text.hpp"
#include "planner/filters/table_filter_set.hpp"

namespace orvane {
namespace {

std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(WriteCsvText, QuotesOnlyWhatNeedsIt) {
    struct Case {
        std::string escape;
        std::string field;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"", "plain", "plain"},
        {"", " padded ", " padded "},
        {"", "a,b", "\"a,b\""},
        {"", "line\nfeed", "\"line\nfeed\""},
        {"", "carriage\rreturn", "\"carriage\rreturn\""},
        {"", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\\", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\\", "back\\slash", "back\\slash"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        CsvDialect dialect;
        dialect.escape = c.escape;
        std::string buffer;
        writeCSVValue(buffer, dialect, c.field);
        EXPECT_EQ(buffer, c.written) << "escape '" << c.escape << "' field '" << c.field << "'";
    }
}

TEST(WriteCsvText, RowsEndWithOneLineFeedAndKeepEmptyFields) {
    CsvDialect dialect;
    std::string buffer;
    writeCSVRow(buffer, dialect, {std::string_view("a"), std::nullopt, std::string_view("")});
    writeCSVRow(buffer, dialect, {std::nullopt});
    dialect.delimiter = "";
    writeCSVRow(buffer, dialect, {std::string_view("x"), std::string_view("y")});
    EXPECT_EQ(buffer, "a,,\n\"\"\nxy\n");
}

// Random rows of awkward fields written with the default dialect must read back unchanged
// through Python's csv module.
TEST(WriteCsvText, DefaultOutputReadsBackThroughPythonCsv) {
    const unsigned seed = 4242;
    std::mt19937 random(seed);
    const std::string alphabet = "ab ,\"\n\r\\'";
    std::string csv;
    std::string expected;
    CsvDialect dialect;
    for (int row = 0; row < 300; row++) {
        const int columns = 1 + static_cast<int>(random() % 3);
        std::vector<std::string> texts(columns);
        std::vector<std::optional<std::string_view>> fields;
        for (int c = 0; c < columns; c++) {
            for (int k = static_cast<int>(random() % 5); k > 0; k--) {
                texts[c] += alphabet[random() % alphabet.size()];
            }
            fields.emplace_back(random() % 6 == 0 ? std::nullopt : std::optional<std::string_view>(texts[c]));
            static constexpr char HEX[] = "0123456789abcdef";
            expected += c > 0 ? "," : "";
            for (char byte : fields.back().value_or("")) {
                expected += HEX[static_cast<unsigned char>(byte) >> 4U];
                expected += HEX[static_cast<unsigned char>(byte) & 15U];
            }
        }
        expected += "\n";
        writeCSVRow(csv, dialect, fields);
    }
    ScratchDirectory scratch;
    std::ofstream(scratch / "out.csv", std::ios::binary) << csv;
    std::ofstream(scratch / "expected.txt", std::ios::binary) << expected;
    std::ofstream(scratch / "check.py")
        << "import csv, sys\n"
           "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
           "want = [[bytes.fromhex(f).decode() for f in line.split(',')] for line in open(sys.argv[2]).read().splitlines()]\n"
           "sys.exit(0 if rows == want else 1)\n";
    const std::string command =
        "python3 '" + (scratch / "check.py") + "' '" + (scratch / "out.csv") + "' '" + (scratch / "expected.txt") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "seed " << seed;
}

TEST(WriteCsvText, PartitionDirectoryNamesStayInside) {
    struct Case {
        std::string name;
        std::optional<std::string> value;
        std::string directory;
    };
    const std::vector<Case> cases = {
        {"a", "x", "a=x"},
        {"a", "..", "a=%2E%2E"},
        {"a", ".", "a=%2E"},
        {"a", "...", "a=..."},
        {"a", "../up", "a=..%2Fup"},
        {"a", "", "a="},
        {"a", std::nullopt, "a=__NULL__"},
        {"a", "__NULL__", "a=%5F_NULL__"},
        {"a", "50%", "a=50%25"},
        {"k=v/..", "x=y", "k%3Dv%2F..=x%3Dy"},
        {"..", "line\nend", "%2E%2E=line%0Aend"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(partitionDirectoryName(c.name, c.value), c.directory) << c.name;
    }
}

TEST(WriteCsvText, SplitsNameListsDroppingEmptyItems) {
    std::vector<std::string> list = {"stale"};
    splitNameList(",a,, b,", list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", " b"}));
}

class WriteCsvFunctionTest : public ::testing::Test {
protected:
    std::unique_ptr<FunctionData> bind(const std::string& path, std::unordered_map<std::string, Value> named,
                                       std::vector<std::string> names) {
        std::vector<Value> inputs = {Value(path)};
        std::vector<LogicalType> inputTypes = {LogicalType(LogicalTypeId::STRING)};
        std::unordered_map<std::string, uint64> bound;
        std::vector<LogicalType> returnTypes;
        TableFilterSet filters;
        return writeCSVBind(context, inputs, inputTypes, named, bound, returnTypes, names, filters);
    }

    ClientContext context;
    ScratchDirectory scratch;
};

TEST_F(WriteCsvFunctionTest, EveryValuePrintsAsItselfAndNullIsEmpty) {
    auto data = bind(scratch / "out.csv", {{"single_file", Value(static_cast<uint8>(1))}}, {"N", "S", "B"});
    DataChunk rows;
    rows.initialize({LogicalType(LogicalTypeId::UTINYINT), LogicalType(LogicalTypeId::STRING),
                     LogicalType(LogicalTypeId::BIGINT)});
    rows.columns[0].setValue(0, Value(static_cast<uint8>(255)));
    rows.columns[1].setValue(0, Value("say \"hi\", bye"));
    rows.columns[2].setValue(0, Value(static_cast<int64>(-7)));
    rows.columns[0].setValue(1, Value::null());
    rows.columns[1].setValue(1, Value::null());
    rows.columns[2].setValue(1, Value(static_cast<int64>(5000000000)));
    rows.count = 2;
    auto local = writeCSVInit(context, data.get());
    writeCSVFunction(context, data.get(), local.get(), nullptr, &rows);
    writeCSVCombine(context, data.get(), local.get());
    writeCSVFinalize(context, data.get());
    EXPECT_EQ(readWhole(scratch / "out.csv"), "N,S,B\n255,\"say \"\"hi\"\", bye\",-7\n,,5000000000\n");
    // Only the output remains: the temporary file was renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
}

TEST_F(WriteCsvFunctionTest, FloatingPointValuesReadBackExactly) {
    auto data = bind(scratch / "out.csv", {{"single_file", Value(static_cast<uint8>(1))}}, {"D", "F"});
    const std::vector<double> doubles = {1e-7, 0.1, 1.0 / 3, -0.0, 1e300, 5e-324, 123456789.125};
    DataChunk rows;
    rows.initialize({LogicalType(LogicalTypeId::DOUBLE), LogicalType(LogicalTypeId::FLOAT)});
    for (uint64 row = 0; row < doubles.size(); row++) {
        rows.columns[0].setValue(row, Value(doubles[row]));
        rows.columns[1].setValue(row, Value(static_cast<float>(doubles[row])));
    }
    rows.columns[1].setValue(0, Value::null());
    rows.count = doubles.size();
    auto local = writeCSVInit(context, data.get());
    writeCSVFunction(context, data.get(), local.get(), nullptr, &rows);
    writeCSVCombine(context, data.get(), local.get());
    writeCSVFinalize(context, data.get());
    EXPECT_EQ(readWhole(scratch / "out.csv"), "D,F\n1e-07,\n0.1,0.1\n0.3333333333333333,0.33333334\n-0,-0\n"
                                              "1e+300,inf\n5e-324,0\n123456789.125,123456792\n");

    // Random bit patterns: every finite value reads back as itself through strtod/strtof.
    std::mt19937_64 random(20261218);
    DataChunk many;
    many.initialize({LogicalType(LogicalTypeId::DOUBLE), LogicalType(LogicalTypeId::FLOAT)});
    std::vector<double> sourceDoubles;
    std::vector<float> sourceFloats;
    while (sourceDoubles.size() < 1000) {
        const uint64 bits = random();
        double d;
        float f;
        std::memcpy(&d, &bits, sizeof(d));
        const uint32 low = static_cast<uint32>(bits);
        std::memcpy(&f, &low, sizeof(f));
        if (std::isfinite(d) && std::isfinite(f)) {
            many.columns[0].setValue(sourceDoubles.size(), Value(d));
            many.columns[1].setValue(sourceDoubles.size(), Value(f));
            sourceDoubles.push_back(d);
            sourceFloats.push_back(f);
        }
    }
    many.count = sourceDoubles.size();
    auto all = bind(scratch / "many.csv", {{"single_file", Value(static_cast<uint8>(1))}}, {"D", "F"});
    auto allLocal = writeCSVInit(context, all.get());
    writeCSVFunction(context, all.get(), allLocal.get(), nullptr, &many);
    writeCSVCombine(context, all.get(), allLocal.get());
    writeCSVFinalize(context, all.get());
    std::istringstream lines(readWhole(scratch / "many.csv"));
    std::string line;
    std::getline(lines, line);
    for (uint64 row = 0; std::getline(lines, line); row++) {
        const uint64 comma = line.find(',');
        ASSERT_LT(row, sourceDoubles.size());
        EXPECT_EQ(std::strtod(line.substr(0, comma).c_str(), nullptr), sourceDoubles[row]) << line;
        EXPECT_EQ(std::strtof(line.substr(comma + 1).c_str(), nullptr), sourceFloats[row]) << line;
    }
}

TEST_F(WriteCsvFunctionTest, AFailedSingleFileWriteLeavesNoTemporaryFile) {
    // The output name is taken by a directory: the final rename fails with the host's reason.
    std::filesystem::create_directory(scratch / "out.csv");
    auto data = bind(scratch / "out.csv", {{"single_file", Value(static_cast<uint8>(1))}}, {"N"});
    DataChunk rows;
    rows.initialize({LogicalType(LogicalTypeId::BIGINT)});
    rows.columns[0].setValue(0, Value(static_cast<int64>(1)));
    rows.count = 1;
    auto local = writeCSVInit(context, data.get());
    writeCSVFunction(context, data.get(), local.get(), nullptr, &rows);
    writeCSVCombine(context, data.get(), local.get());
    std::string message;
    try {
        writeCSVFinalize(context, data.get());
    } catch (const OrvaneException& error) {
        message = error.what();
    }
    EXPECT_NE(message.find("Could not move"), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EISDIR)), std::string::npos) << message;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
        left.push_back(entry.path().filename());
    }
    EXPECT_EQ(left, std::vector<std::string>{"out.csv"});
}

TEST_F(WriteCsvFunctionTest, ModeIsCaseBlindAndUnknownModeKeepsOverwrite) {
    const std::vector<std::pair<std::string, bool>> cases = {{"APPEND", false}, {"Overwrite", true}, {"bogus", true}};
    for (const auto& [mode, overwrite] : cases) {
        auto data = bind(scratch / "dir", {{"mode", Value(mode)}}, {"X"});
        EXPECT_EQ(static_cast<WriteCSVData&>(*data).overwrite, overwrite) << mode;
    }
}

TEST_F(WriteCsvFunctionTest, RefusesBadOptionsNamingThem) {
    struct Case {
        std::unordered_map<std::string, Value> named;
        std::vector<std::string> names;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{"header", Value("yes")}}, {"X"}, write_csv_messages::optionNeedsFlag("header")},
        {{{"single_file", Value(2.5)}}, {"X"}, write_csv_messages::optionNeedsFlag("single_file")},
        {{{"sep", Value(static_cast<int32>(1))}}, {"X"}, write_csv_messages::optionNeedsText("sep")},
        {{{"mode", Value(static_cast<uint8>(1))}}, {"X"}, write_csv_messages::optionNeedsText("mode")},
        {{{"sep", Value("ab")}}, {"X"}, write_csv_messages::MULTI_BYTE_DELIMITER},
        {{{"quote", Value("''")}}, {"X"}, write_csv_messages::MULTI_BYTE_QUOTE},
        {{{"escape", Value("\\\\")}}, {"X"}, write_csv_messages::MULTI_BYTE_ESCAPE},
        {{{"columns", Value("a,b")}}, {"X"}, write_csv_messages::NAMES_COUNT_MISMATCH},
        {{{"partitions", Value("Y")}}, {"X"}, write_csv_messages::unknownPartitionColumn("Y")},
        {{{"partitions", Value("X")}, {"single_file", Value("true")}}, {"X", "Z"},
         write_csv_messages::SINGLE_FILE_AND_PARTITIONS},
    };
    for (const auto& c : cases) {
        try {
            bind(scratch / "dir", c.named, c.names);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const OrvaneException& error) {
            EXPECT_EQ(std::string(error.what()).find(c.message) != std::string::npos, true) << error.what();
        }
    }
}

} // namespace
} // namespace orvane
