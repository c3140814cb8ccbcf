#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "core/exception.hpp"
#include "csv_test_reading.hpp"
#include "engine/catalog/client_context.hpp"
#include "functions/csv_messages.hpp"
#include "functions/read_csv_function.hpp"
#include "functions/read_csv_parameters.hpp"
#include "planner/filters/table_filter_set.hpp"

namespace orvane {
namespace {

using csv_test::Rows;
using Parameters = std::unordered_map<std::string, Value>;

class ReadCsvFunctionTest : public ::testing::Test {
protected:
    std::unique_ptr<ReadCSVData> bind(const std::string& path, Parameters named, std::vector<std::string> names) {
        std::vector<Value> inputs = {Value(path)};
        std::vector<LogicalType> inputTypes = {LogicalType(LogicalTypeId::STRING)};
        std::unordered_map<std::string, uint64> bound;
        returnTypes.clear();
        TableFilterSet filters;
        auto data = readCSVBind(context, inputs, inputTypes, named, bound, returnTypes, names, filters);
        boundNames = names;
        return std::unique_ptr<ReadCSVData>(static_cast<ReadCSVData*>(data.release()));
    }

    // Runs every task of the call as the executor does, on `threads` threads; the rows of
    // all tasks, sorted.
    Rows runTasks(ReadCSVData& data, uint64 threads) {
        const uint64 tasks = readCSVMaxThreads(context, &data);
        std::vector<Rows> produced(tasks);
        std::atomic<uint64> nextTask{0};
        std::vector<std::thread> workers;
        std::atomic<bool> failed{false};
        for (uint64 t = 0; t < threads; t++) {
            workers.emplace_back([&]() {
                try {
                    for (uint64 task; (task = nextTask.fetch_add(1)) < tasks;) {
                        auto state = readCSVInit(context, &data);
                        while (true) {
                            DataChunk output;
                            output.initializeEmpty(returnTypes);
                            readCSVFunction(context, &data, state.get(), nullptr, &output);
                            if (output.count == 0) {
                                break;
                            }
                            for (uint64 row = 0; row < output.count; row++) {
                                std::vector<std::string> values;
                                for (uint64 col = 0; col < output.columnCount(); col++) {
                                    values.push_back(output.getValue(col, row).toString());
                                }
                                produced[task].push_back(values);
                            }
                        }
                    }
                } catch (...) {
                    failed = true;
                }
            });
        }
        for (auto& worker : workers) {
            worker.join();
        }
        EXPECT_FALSE(failed);
        Rows all;
        for (auto& rows : produced) {
            all.insert(all.end(), rows.begin(), rows.end());
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    std::string message(const std::function<void()>& call) {
        try {
            call();
        } catch (const OrvaneException& error) {
            return error.what();
        }
        return "no error";
    }

    ClientContext context;
    ScratchDirectory scratch;
    std::vector<LogicalType> returnTypes;
    std::vector<std::string> boundNames;
};

TEST_F(ReadCsvFunctionTest, ParametersAreReadByTheirType) {
    const auto big = readCsvParameters({{"sample_size", Value(static_cast<uint16>(5000))}});
    EXPECT_EQ(big.options.sample_chunk_rows, 1024u);
    EXPECT_EQ(big.options.sample_chunks, 4u);
    const auto small = readCsvParameters({{"sample_size", Value(static_cast<uint8>(100))}});
    EXPECT_EQ(small.options.sample_chunk_rows, 100u);
    EXPECT_EQ(small.options.sample_chunks, 1u);
    const auto both = readCsvParameters({{"sample_size", Value(int64(5000))}, {"sample_chunks", Value(int64(7))}});
    EXPECT_EQ(both.options.sample_chunks, 7u);
    EXPECT_TRUE(readCsvParameters({{"header", Value("true")}}).options.header);
    EXPECT_FALSE(readCsvParameters({{"header", Value(static_cast<uint8>(0))}}).options.header);
    const auto separated = readCsvParameters({{"sep", Value(";")}});
    EXPECT_FALSE(separated.options.auto_detect);
    EXPECT_EQ(separated.options.delimiter, ";");
    EXPECT_TRUE(readCsvParameters({{"sep", Value(";")}, {"auto_detect", Value("true")}}).options.auto_detect);
    const auto columns = readCsvParameters({{"columns", Value("a:INTEGER; b : STRING;junk;")}});
    EXPECT_EQ(columns.columnNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(columns.columnTypes, (std::vector<PhysicalType>{PhysicalType::INTEGER, PhysicalType::STRING}));

    struct Refusal {
        Parameters parameters;
        std::string expected;
    };
    const std::vector<Refusal> refusals = {
        {{{"header", Value("maybe")}}, csv_messages::optionWrongType("header", "true, false, 1 or 0", "maybe")},
        {{{"sample_size", Value(int64(-5))}}, csv_messages::optionNotPositive("sample_size", "-5")},
        {{{"sample_size", Value(int64(0))}}, csv_messages::optionNotPositive("sample_size", "0")},
        {{{"sample_size", Value("5000")}}, csv_messages::optionWrongType("sample_size", "a positive integer", "5000")},
        {{{"sample_chunks", Value(2.5)}}, "read_csv option sample_chunks expects a positive integer"},
        {{{"sep", Value(int64(1))}}, csv_messages::optionWrongType("sep", "a text", "1")},
        {{{"columns", Value("a:INT")}}, csv_messages::unknownColumnType("INT")},
        {{{"columns", Value("a:UNKNOWN")}}, csv_messages::unknownColumnType("UNKNOWN")},
        {{{"columns", Value("a:BIGINT;a:STRING")}}, csv_messages::duplicateColumn("a")},
    };
    for (const auto& refusal : refusals) {
        const std::string got = message([&]() { readCsvParameters(refusal.parameters); });
        EXPECT_NE(got.find(refusal.expected), std::string::npos) << got;
    }
}

TEST_F(ReadCsvFunctionTest, PathsResolveToFilesFoldersAndPatterns) {
    std::filesystem::create_directories(scratch / "d/sub");
    csv_test::writeFile(scratch, "d/a.csv", "x,y\n1,2\n");
    csv_test::writeFile(scratch, "d/sub/b.csv", "x,y\n3,4\n");
    csv_test::writeFile(scratch, "d/notes.txt", "x,y\n5,6\n");
    EXPECT_EQ(bind(scratch / "d", {}, {"X", "Y"})->files.size(), 2u);
    EXPECT_EQ(bind(scratch / "d/*.csv", {}, {"X", "Y"})->files.size(), 1u);
    auto single = bind(scratch / "d/a.csv", {}, {"X", "Y"});
    EXPECT_EQ(single->files.size(), 1u);
    // A small file is one task, a folder one task per file.
    EXPECT_EQ(readCSVMaxThreads(context, single.get()), 1u);
    auto folder = bind(scratch / "d", {}, {"Y", "X"});
    EXPECT_EQ(readCSVMaxThreads(context, folder.get()), 2u);
    EXPECT_EQ(runTasks(*folder, 2), (Rows{{"2", "1"}, {"4", "3"}}));

    EXPECT_EQ(message([&]() { bind(scratch / "none", {}, {"X"}); }), csv_messages::pathDoesNotExist(scratch / "none"));
    EXPECT_EQ(message([&]() { bind(scratch / "d/*.tsv", {}, {"X"}); }),
              csv_messages::noFilesMatch(scratch / "d/*.tsv"));
}

TEST_F(ReadCsvFunctionTest, AnUnclosedQuoteIsAnErrorAtTheLineItOpens) {
    struct Case {
        std::string text;
        std::string line;
    };
    std::string late = "a,b\n";
    for (int row = 1; row < 3000; row++) {
        late += std::to_string(row) + (row == 2500 ? ",\"abc\n" : ",x\n");
    }
    // Detection would otherwise settle for no quoting and read the quote as data; a quote met
    // beyond the detection samples fails the reading itself.
    const std::vector<Case> cases = {
        {"a,b\n1,\"abc\n2,3\n", "2"},
        {"a,b\n1,x\n2,\"abc\n3,4\n4,5\n", "3"},
        {late, "2501"},
    };
    for (const auto& c : cases) {
        const std::string path = csv_test::writeFile(scratch, "q.csv", c.text);
        const std::string got = message([&]() {
            auto data = bind(path, {}, {"A", "B"});
            for (uint64 task = 0; task < readCSVMaxThreads(context, data.get()); task++) {
                auto state = readCSVInit(context, data.get());
                for (uint64 count = 1; count > 0;) {
                    DataChunk output;
                    output.initializeEmpty(returnTypes);
                    readCSVFunction(context, data.get(), state.get(), nullptr, &output);
                    count = output.count;
                }
            }
        });
        EXPECT_EQ(got, csv_messages::unterminatedQuotes(path, c.line)) << c.text.substr(0, 40);
    }
}

TEST_F(ReadCsvFunctionTest, BindChecksOptionsAndColumns) {
    const std::string path = csv_test::writeFile(scratch, "f.csv", "id,name\n1,a\n2,b\n");
    EXPECT_EQ(message([&]() { bind(path, {{"sep", Value(",")}}, {"ID"}); }), csv_messages::COLUMNS_REQUIRED);
    EXPECT_EQ(message([&]() { bind(path, {{"compression", Value("zip")}}, {"ID"}); }), csv_messages::ONLY_GZIP);
    EXPECT_EQ(message([&]() { bind(path, {}, {"ID", "AGE"}); }), csv_messages::missingColumn("AGE", "ID, NAME"));

    bind(path, {}, {"*"});
    EXPECT_EQ(boundNames, (std::vector<std::string>{"ID", "NAME"}));
    EXPECT_EQ(returnTypes, (std::vector<LogicalType>{LogicalType(LogicalTypeId::BIGINT),
                                                     LogicalType(LogicalTypeId::STRING)}));

    auto mapped = bind(path, {{"columns_mapping", Value("N:NAME; I:ID")}}, {"N", "I"});
    EXPECT_EQ(runTasks(*mapped, 1), (Rows{{"a", "1"}, {"b", "2"}}));

    auto declared = bind(path, {{"sep", Value(",")}, {"header", Value("true")},
                                {"columns", Value("k:INTEGER;v:STRING")}},
                         {"v", "k"});
    EXPECT_EQ(runTasks(*declared, 1), (Rows{{"a", "1"}, {"b", "2"}}));
}

TEST_F(ReadCsvFunctionTest, FilesOfOneCallMustAgreeOnColumns) {
    struct Case {
        const char* name;
        std::string second;
        std::string difference;
    };
    const std::vector<Case> cases = {
        {"column count", "id,name,extra\n3,c,x\n", "3 columns instead of 2"},
        {"types", "id,name\n3.5,c\n", "column types [DOUBLE, STRING] instead of [BIGINT, STRING]"},
        {"names", "key,name\n3,c\n", "columns [KEY, NAME] instead of [ID, NAME]"},
    };
    for (const auto& c : cases) {
        ScratchDirectory folder;
        csv_test::writeFile(folder, "a.csv", "id,name\n1,a\n2,b\n");
        const std::string second = csv_test::writeFile(folder, "b.csv", c.second);
        const std::string got = message([&]() { bind(folder / "*.csv", {}, {"ID"}); });
        EXPECT_EQ(got, csv_messages::fileColumnsDiffer(second, folder / "a.csv", c.difference)) << c.name;
    }
}

TEST_F(ReadCsvFunctionTest, SourceRefusesInputRows) {
    const std::string path = csv_test::writeFile(scratch, "f.csv", "1,2\n");
    auto data = bind(path, {}, {"column0"});
    readCSVMaxThreads(context, data.get());
    auto state = readCSVInit(context, data.get());
    DataChunk input;
    DataChunk output;
    EXPECT_EQ(message([&]() { readCSVFunction(context, data.get(), state.get(), &input, &output); }),
              csv_messages::NOT_FIRST_IN_BODY);
}

std::string quotedField(const std::string& value) {
    std::string text = "\"";
    for (char c : value) {
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return text + "\"";
}

// Rows with quoted line breaks, doubled quotes and delimiters, ended by LF or CRLF.
std::string generatedCsv(uint64 rows, bool crlf, std::mt19937& random, Rows& expected) {
    const std::string lineEnd = crlf ? "\r\n" : "\n";
    std::string text = "id,text,score" + lineEnd;
    for (uint64 i = 0; i < rows; i++) {
        std::string value = "t" + std::to_string(random() % 1000);
        switch (random() % 4) {
        case 0: value += "\nline" + lineEnd + "x"; break;
        case 1: value += ",\"q\""; break;
        default: break;
        }
        const std::string score = std::to_string(random() % 100);
        text += std::to_string(i) + "," + (value.size() > 4 ? quotedField(value) : value) + "," + score + lineEnd;
        expected.push_back({std::to_string(i), value, score});
    }
    std::sort(expected.begin(), expected.end());
    return text;
}

TEST_F(ReadCsvFunctionTest, ByteRangesReadEveryRowOnceAtAnyThreadCount) {
    for (const bool crlf : {false, true}) {
        const uint32 seed = crlf ? 1234 : 99;
        std::mt19937 random(seed);
        Rows expected;
        const std::string text = generatedCsv(30000, crlf, random, expected);
        const std::string path = csv_test::writeFile(scratch, "big.csv", text);
        for (const uint64 threads : {1, 15}) {
            auto data = bind(path, {}, {"ID", "TEXT", "SCORE"});
            data->splitBytes = 1;
            const Rows rows = runTasks(*data, threads);
            ASSERT_GT(data->ranges.size(), 3u) << "seed " << seed;
            for (uint64 i = 1; i < data->ranges.size(); i++) {
                EXPECT_EQ(data->ranges[i - 1].end, data->ranges[i].start);
                EXPECT_EQ(text[data->ranges[i].start - 1], '\n');
            }
            ASSERT_EQ(rows.size(), expected.size()) << "seed " << seed << ", threads " << threads;
            const auto differ = std::mismatch(rows.begin(), rows.end(), expected.begin());
            EXPECT_TRUE(differ.first == rows.end())
                << "seed " << seed << ", threads " << threads << ": read " << ::testing::PrintToString(*differ.first)
                << " where " << ::testing::PrintToString(*differ.second) << " was written";
        }
    }
}

} // namespace
} // namespace orvane
