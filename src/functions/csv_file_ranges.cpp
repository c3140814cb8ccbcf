#include "functions/csv_file_ranges.hpp"

#include <memory>

namespace orvane {

namespace {

constexpr uint64 SAMPLE_LINES = 1024;
constexpr uint64 BLOCK_LINES_FACTOR = 4;
constexpr uint64 SCAN_BLOCK_BYTES = 1 << 20;

// Follows values and quotes byte by byte as the parser does, to tell the line feeds that end
// rows from those inside quoted values.
class RowEndScanner {
public:
    explicit RowEndScanner(const BufferedCSVReaderOptions& dialect)
        : quote(dialect.quote.empty() ? '\0' : dialect.quote[0]),
          escape(dialect.escape.empty() ? '\0' : dialect.escape[0]), delimiter(dialect.delimiter[0]),
          hasEscape(!dialect.escape.empty()) {}

    // Whether the byte is a line feed that ends a row.
    bool endsRow(char c) {
        switch (state) {
        case State::VALUE_START:
            if (c == quote) {
                state = State::QUOTED;
                return false;
            }
            return unquoted(c);
        case State::UNQUOTED:
            return unquoted(c);
        case State::QUOTED:
            if (c == quote) {
                state = State::AFTER_QUOTE;
            } else if (hasEscape && c == escape) {
                state = State::AFTER_ESCAPE;
            }
            return false;
        case State::AFTER_QUOTE:
            if (c == quote && (!hasEscape || escape == c)) {
                state = State::QUOTED;
                return false;
            }
            return unquoted(c);
        case State::AFTER_ESCAPE:
            state = State::QUOTED;
            return false;
        }
        return false;
    }

private:
    enum class State { VALUE_START, UNQUOTED, QUOTED, AFTER_QUOTE, AFTER_ESCAPE };

    bool unquoted(char c) {
        if (c == delimiter || c == '\n' || c == '\r') {
            state = State::VALUE_START;
            return c == '\n';
        }
        state = State::UNQUOTED;
        return false;
    }

    const char quote;
    const char escape;
    const char delimiter;
    const bool hasEscape;
    State state = State::VALUE_START;
};

// Four times the bytes of the 1024 lines after the first.
uint64 blockSize(FileHandle& handle) {
    handle.seek(0);
    handle.readLine();
    uint64 bytes = 0;
    for (uint64 i = 0; i < SAMPLE_LINES; i++) {
        bytes += handle.readLine().size();
    }
    return BLOCK_LINES_FACTOR * bytes;
}

} // namespace

std::vector<CsvFileRange> splitCsvFile(FileHandle& handle, uint64 fileSize, const BufferedCSVReaderOptions& dialect) {
    const uint64 block = blockSize(handle);
    if (block == 0 || block > fileSize) {
        return {CsvFileRange{0, 0, 0}};
    }
    std::vector<CsvFileRange> ranges;
    handle.seek(0);
    for (uint64 i = 0; i < dialect.skip_rows; i++) {
        handle.readLine();
    }
    RowEndScanner scanner(dialect);
    auto bytes = std::make_unique<char[]>(SCAN_BLOCK_BYTES);
    uint64 offset = handle.seekPosition();
    uint64 rangeStart = 0;
    while (true) {
        const int64 got = handle.read(bytes.get(), static_cast<int64>(SCAN_BLOCK_BYTES));
        if (got <= 0) {
            break;
        }
        for (int64 i = 0; i < got; i++, offset++) {
            if (scanner.endsRow(bytes[i]) && offset + 1 - rangeStart >= block && offset + 1 < fileSize) {
                ranges.push_back(CsvFileRange{0, rangeStart, offset + 1});
                rangeStart = offset + 1;
            }
        }
    }
    ranges.push_back(CsvFileRange{0, rangeStart, 0});
    return ranges;
}

} // namespace orvane
