#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/exception.hpp"
#include "parquet/read_parquet_function.hpp"
#include "parquet/parquet_messages.hpp"
#include "parquet/parquet_statistics.hpp"
#include "parquet_test_support.hpp"
#include "planner/filters/constant_filter.hpp"
#include "planner/filters/numeric_statistics.hpp"
#include "planner/filters/table_filter_set.hpp"
#include "scratch_directory.hpp"

namespace orvane {

using namespace parquet_test;

namespace {

const std::vector<format::CompressionCodec::type> CODECS = {
    format::CompressionCodec::UNCOMPRESSED, format::CompressionCodec::SNAPPY, format::CompressionCodec::GZIP,
    format::CompressionCodec::ZSTD};

std::string messageOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const OrvaneException& error) {
        return error.what();
    }
    return "";
}

std::vector<LogicalType> allWritableTypes() {
    return {LogicalType(LogicalTypeId::BOOLEAN),  LogicalType(LogicalTypeId::INTEGER),
            LogicalType(LogicalTypeId::BIGINT),   LogicalType(LogicalTypeId::UTINYINT),
            LogicalType(LogicalTypeId::UBIGINT),  LogicalType(LogicalTypeId::DOUBLE),
            LogicalType(LogicalTypeId::STRING),   LogicalType::createTimestamp()};
}

Rows sampleRows(uint64 count) {
    Rows rows;
    for (uint64 i = 0; i < count; i++) {
        const bool null = i % 7 == 3;
        auto maybe = [&](Value value) { return null ? Value::null() : value; };
        rows.push_back({maybe(Value(static_cast<uint8>(i % 2))), maybe(Value(static_cast<int32>(i) - 50)),
                        maybe(Value(static_cast<int64>(i) * 1000000007)), maybe(Value(static_cast<uint8>(200 + i % 50))),
                        maybe(Value(static_cast<uint64>(18446744073709551615ULL - i))),
                        maybe(Value(static_cast<double>(i) / 4)),
                        maybe(Value(i % 3 == 0 ? std::string("long text number ") + std::to_string(i)
                                               : std::string("s\0t", 3))),
                        maybe(Value(static_cast<int64>(i) * 86400000000 - 500000))});
    }
    return rows;
}

} // namespace

TEST(ParquetFooter, RefusesFilesThatAreNoParquet) {
    ScratchDirectory dir;
    auto context = makeContext();
    struct Case {
        const char* name;
        std::vector<uint8> bytes;
        std::string (*message)(const std::string&);
    };
    const std::vector<Case> cases = {
        {"eleven bytes", std::vector<uint8>(11, 'P'), parquet_messages::fileTooSmall},
        {"bad magic", {'P', 'A', 'R', '1', 0, 0, 0, 0, 'P', 'A', 'R', '2'}, parquet_messages::noMagicBytes},
        {"zero footer length", {'P', 'A', 'R', '1', 0, 0, 0, 0, 'P', 'A', 'R', '1'}, parquet_messages::footerLengthError},
        {"footer longer than the file", {'P', 'A', 'R', '1', 9, 0, 0, 0, 'P', 'A', 'R', '1'},
         parquet_messages::footerLengthError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "file.parquet";
        writeBytes(path, c.bytes);
        EXPECT_EQ(messageOf([&] { ParquetReader reader(*context, path); }), c.message(path));
    }
    // A footer that is not metadata names the file.
    const std::string garbage = dir / "garbage.parquet";
    writeBytes(garbage, {'P', 'A', 'R', '1', 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 'P', 'A', 'R', '1'});
    EXPECT_NE(messageOf([&] { ParquetReader reader(*context, garbage); }).find(garbage), std::string::npos);
}

TEST(ParquetFooter, CacheParsesOnceAndSeesRewritesWithinTheSameSecond) {
    ScratchDirectory dir;
    auto context = makeContext();
    const std::string path = dir / "cached.parquet";
    writeFile(*context, path, {LogicalType(LogicalTypeId::INTEGER)}, {{{Value(1)}, {Value(2)}}});
    ParquetReader first(*context, path);
    ParquetReader second(*context, path);
    EXPECT_EQ(first.metadata.get(), second.metadata.get());
    // Same size, written again at once: the key still changes.
    writeFile(*context, path, {LogicalType(LogicalTypeId::INTEGER)}, {{{Value(3)}, {Value(4)}}});
    ParquetReader third(*context, path);
    EXPECT_NE(first.metadata.get(), third.metadata.get());
    EXPECT_EQ(scanAll(third), (std::vector<std::string>{"3", "4"}));

    clearParquetMetadataCache();
    for (uint64 i = 0; i <= PARQUET_METADATA_CACHE_BOUND; i++) {
        const std::string other = dir / ("f" + std::to_string(i) + ".parquet");
        writeFile(*context, other, {LogicalType(LogicalTypeId::INTEGER)}, {{{Value(1)}}});
        ParquetReader reader(*context, other);
    }
    EXPECT_EQ(parquetMetadataCacheSize(), PARQUET_METADATA_CACHE_BOUND + 1);
    ParquetReader last(*context, path);
    EXPECT_EQ(parquetMetadataCacheSize(), 1u);
}

TEST(ParquetRoundTrip, EveryCodecReadsBackWhatWasWritten) {
    ScratchDirectory dir;
    auto context = makeContext();
    const Rows rows = sampleRows(2500);
    for (auto codec : CODECS) {
        SCOPED_TRACE(codec);
        const std::string path = dir / ("all_" + std::to_string(codec) + ".parquet");
        writeFile(*context, path, allWritableTypes(), {rows, Rows(rows.begin(), rows.begin() + 10)}, codec);
        ParquetReader reader(*context, path);
        ASSERT_EQ(reader.numRowGroups(), 2u);
        ASSERT_EQ(reader.numRows(), 2510);
        EXPECT_EQ(reader.return_types, allWritableTypes());
        std::vector<std::string> expected;
        for (uint64 i = 0; i < 2510; i++) {
            const auto& row = rows[i % 2500];
            std::string text;
            for (uint64 c = 0; c < row.size(); c++) {
                text += (c ? "|" : "") + row[c].toString();
            }
            expected.push_back(text);
        }
        EXPECT_EQ(scanAll(reader), expected);
    }
}

TEST(ParquetRoundTrip, DatesAndDecimalsKeepTheirExactValues) {
    ScratchDirectory dir;
    auto context = makeContext();
    const std::string path = dir / "converted.parquet";
    // Decimals are written as their stored integers: up to 9 digits as INT32 (read back at width 9),
    // wider ones as INT64; dates as days.
    writeFile(*context, path,
              {LogicalType::createDate(), LogicalType::createDecimal(4, 1), LogicalType::createDecimal(9, 2),
               LogicalType::createDecimal(18, 3)},
              {{{Value(static_cast<int32>(-1)), Value(static_cast<int16>(-1234)), Value(static_cast<int32>(12345)),
                 Value(static_cast<int64>(-123456789012345678))}}});
    ParquetReader reader(*context, path);
    EXPECT_EQ(reader.return_types, (std::vector<LogicalType>{LogicalType::createDate(), LogicalType::createDecimal(9, 1),
                                                             LogicalType::createDecimal(9, 2),
                                                             LogicalType::createDecimal(18, 3)}));
    EXPECT_EQ(scanAll(reader), (std::vector<std::string>{"-1|-1234|12345|-123456789012345678"}));
}

TEST(ParquetRanges, SmallRowGroupsAreJoinedUpTo4096Rows) {
    ScratchDirectory dir;
    auto context = makeContext();
    auto rowsOf = [](uint64 n) { return Rows(n, {Value(1)}); };
    writeFile(*context, dir / "a.parquet", {LogicalType(LogicalTypeId::INTEGER)},
              {rowsOf(1000), rowsOf(1000), rowsOf(3000), rowsOf(5000)});
    writeFile(*context, dir / "b.parquet", {LogicalType(LogicalTypeId::INTEGER)}, {rowsOf(10)});
    ReadParquetData data;
    data.context = context.get();
    data.files = resolveParquetFiles(context->fileSystem(), dir.path());
    data.reader = std::make_unique<ParquetReader>(*context, data.files[0]);
    ASSERT_EQ(data.getMaxThread(), 4u);
    std::set<std::tuple<std::string, uint64, uint64>> ranges;
    for (const auto& range : data.ranges) {
        ranges.emplace(data.files[range.file].substr(dir.path().size() + 1), range.firstGroup, range.lastGroup);
    }
    EXPECT_EQ(ranges, (std::set<std::tuple<std::string, uint64, uint64>>{
                          {"a.parquet", 0, 1}, {"a.parquet", 2, 2}, {"a.parquet", 3, 3}, {"b.parquet", 0, 0}}));
}

TEST(ParquetStatistics, BoundsAreUsedOnlyWhereTheirOrderIsKnown) {
    auto element = [](format::Type::type type, bool unsignedInt) {
        format::SchemaElement e;
        e.__set_type(type);
        if (unsignedInt) {
            e.__set_converted_type(format::ConvertedType::UINT_32);
        }
        return e;
    };
    auto bytesOf = [](int64 value, uint64 width) { return std::string(reinterpret_cast<const char*>(&value), width); };
    struct Case {
        const char* name;
        format::SchemaElement schema;
        LogicalType type;
        std::function<void(format::Statistics&)> fill;
        const char* expected; // min and max as text, or "" for no statistics
    };
    const std::vector<Case> cases = {
        {"current bounds win", element(format::Type::INT64, false), LogicalType(LogicalTypeId::BIGINT),
         [&](format::Statistics& s) {
             s.__set_min(bytesOf(-9, 8));
             s.__set_max(bytesOf(9, 8));
             s.__set_min_value(bytesOf(1, 8));
             s.__set_max_value(bytesOf(5, 8));
         },
         "1 5"},
        {"deprecated bounds of a signed column", element(format::Type::INT32, false),
         LogicalType(LogicalTypeId::INTEGER),
         [&](format::Statistics& s) {
             s.__set_min(bytesOf(-3, 4));
             s.__set_max(bytesOf(7, 4));
         },
         "-3 7"},
        {"deprecated bounds of an unsigned column are ignored", element(format::Type::INT32, true),
         LogicalType(LogicalTypeId::UINTEGER),
         [&](format::Statistics& s) {
             s.__set_min(bytesOf(1, 4));
             s.__set_max(bytesOf(2, 4));
         },
         "0 4294967295"},
        {"a bound shorter than its type", element(format::Type::INT64, false), LogicalType(LogicalTypeId::BIGINT),
         [&](format::Statistics& s) {
             s.__set_min_value(bytesOf(1, 4));
             s.__set_max_value(bytesOf(5, 8));
         },
         ""},
        {"INT96 timestamps have no order", element(format::Type::INT96, false), LogicalType::createTimestamp(),
         [&](format::Statistics& s) {
             s.__set_min_value(std::string(12, 'a'));
             s.__set_max_value(std::string(12, 'b'));
         },
         ""},
        {"a string without its maximum", element(format::Type::BYTE_ARRAY, false), LogicalType(LogicalTypeId::STRING),
         [&](format::Statistics& s) { s.__set_min_value("abc"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        format::ColumnChunk chunk;
        chunk.__isset.meta_data = true;
        chunk.meta_data.__set_num_values(10);
        chunk.meta_data.__isset.statistics = true;
        c.fill(chunk.meta_data.statistics);
        auto statistics = parquetTransformColumnStatistics(c.schema, c.type, chunk);
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(statistics, nullptr);
            continue;
        }
        ASSERT_NE(statistics, nullptr);
        Value minimum;
        Value maximum;
        ASSERT_TRUE(statistics->getMinMax(minimum, maximum));
        EXPECT_EQ(minimum.toString() + " " + maximum.toString(), c.expected);
    }
}

TEST(ParquetScan, RowGroupsAreSkippedOnlyWhenTheirStatisticsProveNoRowPasses) {
    ScratchDirectory dir;
    auto context = makeContext();
    const std::string path = dir / "pruned.parquet";
    auto groupOf = [](int32 from) {
        Rows rows;
        for (int32 i = from; i < from + 100; i++) {
            rows.push_back({Value(i)});
        }
        return rows;
    };
    writeFile(*context, path, {LogicalType(LogicalTypeId::INTEGER)}, {groupOf(0), groupOf(100), groupOf(200)});
    rewriteFooter(path, [](format::FileMetaData& footer) {
        for (uint64 g = 0; g < footer.row_groups.size(); g++) {
            // The middle group claims no statistics: it must always be read.
            if (g == 1) {
                continue;
            }
            int32 low = static_cast<int32>(g) * 100;
            int32 high = low + 99;
            auto& stats = footer.row_groups[g].columns[0].meta_data.statistics;
            stats.__set_min_value(std::string(reinterpret_cast<const char*>(&low), 4));
            stats.__set_max_value(std::string(reinterpret_cast<const char*>(&high), 4));
            footer.row_groups[g].columns[0].meta_data.__isset.statistics = true;
        }
    });
    ParquetReader reader(*context, path);
    struct Case {
        Binop comparison;
        int32 constant;
        uint64 rows;
        uint64 skipped;
    };
    for (const Case& c : std::vector<Case>{{Binop::GREATER, 250, 49, 1},
                                           {Binop::LESS, 0, 0, 2},
                                           {Binop::EQUAL, 150, 1, 2},
                                           {Binop::GREATER_OR_EQUAL, 0, 300, 0}}) {
        TableFilterSet filters;
        filters.pushFilter(0, std::make_unique<ConstantFilter>(c.comparison, Value(c.constant)));
        uint64 skipped = 0;
        EXPECT_EQ(scanAll(reader, &filters, &skipped).size(), c.rows) << getBinopStr(c.comparison) << c.constant;
        EXPECT_EQ(skipped, c.skipped) << getBinopStr(c.comparison) << c.constant;
    }
}

TEST(ParquetSchema, RepeatedAndNestedColumnsAreRefusedByName) {
    ScratchDirectory dir;
    auto context = makeContext();
    const std::string path = dir / "schema.parquet";
    struct Case {
        const char* name;
        std::function<void(format::FileMetaData&)> change;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"repeated leaf",
         [](format::FileMetaData& f) { f.schema[1].__set_repetition_type(format::FieldRepetitionType::REPEATED); },
         parquet_messages::LIST_NOT_SUPPORTED},
        {"group below the root",
         [](format::FileMetaData& f) {
             f.schema[1].__isset.type = false;
             f.schema[1].__set_num_children(0);
         },
         parquet_messages::STRUCT_NOT_SUPPORTED},
        {"decimal without precision",
         [](format::FileMetaData& f) {
             f.schema[1].__set_type(format::Type::FIXED_LEN_BYTE_ARRAY);
             f.schema[1].__set_type_length(4);
             f.schema[1].__set_converted_type(format::ConvertedType::DECIMAL);
         },
         parquet_messages::DECIMAL_NEEDS_SCALE},
        {"encrypted", [](format::FileMetaData& f) { f.__isset.encryption_algorithm = true; },
         parquet_messages::ENCRYPTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(*context, path, {LogicalType(LogicalTypeId::INTEGER)}, {{{Value(1)}}});
        rewriteFooter(path, c.change);
        EXPECT_EQ(messageOf([&] { ParquetReader reader(*context, path); }),
                  parquet_messages::fileError(path, c.message));
    }
}

// Flipped bytes, truncations and changed lengths in valid files of every codec: reading either
// succeeds or raises one of the engine's errors, never anything else and never out of bounds
// (run under AddressSanitizer in CI).
TEST(ParquetCorruption, DamagedFilesRaiseOnlyTheEnginesErrors) {
    ScratchDirectory dir;
    auto context = makeContext();
    std::mt19937_64 random(20261218);
    const Rows rows = sampleRows(300);
    for (auto codec : CODECS) {
        const std::string valid = dir / ("valid_" + std::to_string(codec) + ".parquet");
        writeFile(*context, valid, allWritableTypes(), {rows}, codec);
        const std::vector<uint8> original = readBytes(valid);
        for (int trial = 0; trial < 120; trial++) {
            std::vector<uint8> bytes = original;
            switch (trial % 3) {
            case 0:
                for (int flips = 0; flips < 3; flips++) {
                    bytes[random() % bytes.size()] ^= static_cast<uint8>(1 + random() % 255);
                }
                break;
            case 1: bytes.resize(random() % bytes.size()); break;
            default: {
                // Page and length fields are little-endian 32-bit or varints: bump one byte.
                const uint64 at = random() % bytes.size();
                bytes[at] = static_cast<uint8>(bytes[at] + 1 + random() % 4);
            }
            }
            const std::string path = dir / ("damaged_" + std::to_string(codec) + "_" + std::to_string(trial) + ".parquet");
            writeBytes(path, bytes);
            SCOPED_TRACE(path);
            try {
                ParquetReader reader(*context, path);
                scanAll(reader);
            } catch (const OrvaneException&) {
            } catch (const std::exception& error) {
                ADD_FAILURE() << "not an engine error: " << error.what();
            }
        }
    }
}

} // namespace orvane
