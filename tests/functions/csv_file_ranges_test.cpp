#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "csv_test_reading.hpp"
#include "engine/storage/file_system_types.hpp"
#include "functions/csv_file_ranges.hpp"
#include "functions/csv_row_end_scanner.hpp"

namespace orvane {
namespace {

// Values that put quotes, escapes, delimiters and line breaks (LF and CRLF) inside and
// outside quoted values, also a quote in the middle of an unquoted value, where it is text.
std::string randomCsv(uint64 rows, const BufferedCSVReaderOptions& dialect, std::mt19937& random) {
    const std::string quote = dialect.quote;
    const std::string escaped = dialect.escape.empty() ? quote + quote : dialect.escape + quote;
    std::string text = "skipped \" line\n";
    for (uint64 row = 0; row < rows; row++) {
        for (uint64 column = 0; column < 3; column++) {
            if (column > 0) {
                text += dialect.delimiter;
            }
            switch (random() % 8) {
            case 0: text += quote + "a\nb" + escaped + "\r\n" + dialect.delimiter + quote; break;
            case 1: text += quote + escaped + quote; break;
            case 2: text += "x" + quote + "y"; break;
            case 3: text += quote + quote; break;
            // Long enough that a piece lies inside it with line feeds and no quote.
            case 4: text += quote + "first line\nsecond, line\r\nthird line\n" + quote; break;
            case 5: text += quote + "an escaped" + escaped + "quote\n" + escaped + escaped + quote; break;
            default: text += std::to_string(random() % 100000); break;
            }
        }
        text += random() % 3 == 0 ? "\r\n" : "\n";
    }
    return text;
}

// The offsets of the line feeds that end rows, scanned byte by byte from the first data byte.
std::set<uint64> rowEnds(const std::string& text, uint64 dataStart, const BufferedCSVReaderOptions& dialect) {
    std::set<uint64> ends;
    CsvRowEndScanner scanner(dialect);
    for (uint64 i = dataStart; i < text.size(); i++) {
        if (scanner.endsRow(text[i])) {
            ends.insert(i);
        }
    }
    return ends;
}

// Pieces scanned apart, on one thread and on several, cut exactly where a serial scan from the
// file's start says: at the first row end of every piece but the first.
TEST(CsvFileRanges, PiecesScannedApartCutWhereASerialScanDoes) {
    struct Dialect {
        const char* name;
        std::string quote;
        std::string escape;
    };
    const std::vector<Dialect> dialects = {{"doubled quotes", "\"", ""}, {"backslash escape", "'", "\\"}};
    ScratchDirectory scratch;
    LocalFileSystem fileSystem;
    for (const Dialect& d : dialects) {
        BufferedCSVReaderOptions dialect;
        dialect.quote = d.quote;
        dialect.escape = d.escape;
        dialect.skip_rows = 1;
        std::mt19937 random(4242);
        const std::string text = randomCsv(3000, dialect, random);
        const std::string path = csv_test::writeFile(scratch, "ranges.csv", text);
        const uint64 dataStart = text.find('\n') + 1;
        const std::set<uint64> ends = rowEnds(text, dataStart, dialect);
        for (const uint64 block : {7, 64, 1000}) {
            std::vector<uint64> expected;
            for (uint64 piece = dataStart + block; piece < text.size(); piece += block) {
                const auto end = ends.lower_bound(piece);
                if (end != ends.end() && *end < piece + block && *end + 1 < text.size()) {
                    expected.push_back(*end + 1);
                }
            }
            for (const uint64 threads : {1, 4}) {
                SCOPED_TRACE(std::string(d.name) + ", block " + std::to_string(block) + ", threads " +
                             std::to_string(threads));
                auto handle = fileSystem.openFile(path, FileOpenFlags::READ, FileLockType::NO_LOCK,
                                                  FileCompressionType::UNCOMPRESSED);
                const std::vector<CsvFileRange> ranges =
                    splitCsvFileInBlocks(*handle, text.size(), dialect, threads, block);
                ASSERT_FALSE(ranges.empty());
                EXPECT_EQ(ranges.front().start, 0u);
                EXPECT_EQ(ranges.back().end, 0u);
                std::vector<uint64> cuts;
                for (uint64 i = 1; i < ranges.size(); i++) {
                    EXPECT_EQ(ranges[i - 1].end, ranges[i].start);
                    cuts.push_back(ranges[i].start);
                }
                EXPECT_EQ(cuts, expected);
            }
        }
    }
}

} // namespace
} // namespace orvane
