#include "functions/csv_file_ranges.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/storage/file_system.hpp"
#include "engine/storage/file_system_types.hpp"
#include "functions/csv_row_end_scanner.hpp"

namespace orvane {

namespace {

constexpr uint64 SAMPLE_LINES = 1024;
constexpr uint64 BLOCK_LINES_FACTOR = 4;
constexpr uint64 NO_ROW_END = std::numeric_limits<uint64>::max();

using State = CsvRowEndScanner::State;
constexpr uint64 STATES = CsvRowEndScanner::STATE_COUNT;

// What the bytes of one piece do to each scanner state it may start in: the state after its
// last byte, and the file offset of its first line feed that ends a row (NO_ROW_END if none).
struct PieceSummary {
    std::array<State, STATES> endState{};
    std::array<uint64, STATES> firstRowEnd{};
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

// Scans a piece from every start state. Without a quote or escape byte in it, a quoted value
// stays quoted to its end and every other state follows the separators alone, so such a
// piece (the common case) needs only a search for its first line feed.
PieceSummary summarize(const char* bytes, uint64 size, uint64 offset, const BufferedCSVReaderOptions& dialect) {
    PieceSummary summary;
    const CsvRowEndScanner plain(dialect);
    const bool quoteFree = std::memchr(bytes, plain.quoteByte(), size) == nullptr &&
                           (!plain.escapes() || std::memchr(bytes, plain.escapeByte(), size) == nullptr);
    if (quoteFree) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(bytes, '\n', size));
        const uint64 firstLineFeed = lineFeed == nullptr ? NO_ROW_END : offset + uint64(lineFeed - bytes);
        const State afterLast = plain.isSeparator(bytes[size - 1]) ? State::VALUE_START : State::UNQUOTED;
        for (uint64 s = 0; s < STATES; s++) {
            const bool quoted = State(s) == State::QUOTED || State(s) == State::AFTER_ESCAPE;
            summary.endState[s] = quoted ? State::QUOTED : afterLast;
            summary.firstRowEnd[s] = quoted ? NO_ROW_END : firstLineFeed;
        }
        return summary;
    }
    for (uint64 s = 0; s < STATES; s++) {
        CsvRowEndScanner scanner(dialect, State(s));
        uint64 first = NO_ROW_END;
        for (uint64 i = 0; i < size; i++) {
            if (scanner.endsRow(bytes[i]) && first == NO_ROW_END) {
                first = offset + i;
            }
        }
        summary.endState[s] = scanner.current();
        summary.firstRowEnd[s] = first;
    }
    return summary;
}

// Summaries of the pieces of blockBytes bytes from dataStart on, read by up to `threads`
// threads, each through a handle of its own.
std::vector<PieceSummary> summarizePieces(FileHandle& handle, uint64 dataStart, uint64 fileSize, uint64 blockBytes,
                                          uint64 pieces, uint64 threads, const BufferedCSVReaderOptions& dialect) {
    std::vector<PieceSummary> summaries(pieces);
    std::atomic<uint64> nextPiece{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&](bool ownHandle) {
        try {
            std::unique_ptr<FileHandle> own;
            if (ownHandle) {
                own = handle.fileSystem().openFile(handle.path(), FileOpenFlags::READ, FileLockType::NO_LOCK,
                                                   FileCompressionType::UNCOMPRESSED);
            }
            FileHandle& reader = ownHandle ? *own : handle;
            auto bytes = std::make_unique<char[]>(blockBytes);
            for (uint64 k; (k = nextPiece.fetch_add(1)) < pieces;) {
                const uint64 start = dataStart + k * blockBytes;
                const uint64 size = std::min(blockBytes, fileSize - start);
                reader.read(bytes.get(), static_cast<int64>(size), start);
                summaries[k] = summarize(bytes.get(), size, start, dialect);
            }
        } catch (...) {
            std::lock_guard<std::mutex> guard(failureLock);
            if (!failure) {
                failure = std::current_exception();
            }
            nextPiece.store(pieces);
        }
    };
    const uint64 workers = std::max<uint64>(1, std::min(threads, pieces));
    std::vector<std::thread> helpers;
    for (uint64 t = 1; t < workers; t++) {
        helpers.emplace_back(work, true);
    }
    work(false);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return summaries;
}

} // namespace

std::vector<CsvFileRange> splitCsvFile(FileHandle& handle, uint64 fileSize, const BufferedCSVReaderOptions& dialect,
                                       uint64 threads) {
    const uint64 block = blockSize(handle);
    if (block == 0 || block > fileSize) {
        return {CsvFileRange{0, 0, 0}};
    }
    return splitCsvFileInBlocks(handle, fileSize, dialect, threads, block);
}

std::vector<CsvFileRange> splitCsvFileInBlocks(FileHandle& handle, uint64 fileSize,
                                               const BufferedCSVReaderOptions& dialect, uint64 threads,
                                               uint64 blockBytes) {
    handle.seek(0);
    for (uint64 i = 0; i < dialect.skip_rows; i++) {
        handle.readLine();
    }
    const uint64 dataStart = handle.seekPosition();
    if (blockBytes == 0 || dataStart >= fileSize) {
        return {CsvFileRange{0, 0, 0}};
    }
    const uint64 pieces = (fileSize - dataStart + blockBytes - 1) / blockBytes;
    const std::vector<PieceSummary> summaries =
        summarizePieces(handle, dataStart, fileSize, blockBytes, pieces, threads, dialect);
    // The state at each piece's start follows from the first piece's, piece by piece; each
    // piece after the first may start a range at its first row end in that state.
    std::vector<CsvFileRange> ranges;
    uint64 rangeStart = 0;
    State state = State::VALUE_START;
    for (uint64 k = 0; k < pieces; k++) {
        const uint64 rowEnd = summaries[k].firstRowEnd[uint64(state)];
        if (k > 0 && rowEnd != NO_ROW_END && rowEnd + 1 < fileSize) {
            ranges.push_back(CsvFileRange{0, rangeStart, rowEnd + 1});
            rangeStart = rowEnd + 1;
        }
        state = summaries[k].endState[uint64(state)];
    }
    ranges.push_back(CsvFileRange{0, rangeStart, 0});
    return ranges;
}

} // namespace orvane
