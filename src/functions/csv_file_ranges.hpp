#pragma once

#include <vector>

#include "core/numeric_types.hpp"
#include "engine/storage/file_handle.hpp"
#include "functions/csv_reader_options.hpp"

namespace orvane {

// One work unit of "&read_csv": the bytes from `start` up to, not including, `end` of one
// file (end 0: to the end of the file).
struct CsvFileRange {
    uint64 fileIndex = 0;
    uint64 start = 0;
    uint64 end = 0;
};

// Cuts one file into byte ranges of about four times the size of 1024 lines. Every range but
// the first begins right after a line feed that ends a row, as the quotes of the dialect
// decide from the start of the file: a carriage return and its line feed stay together, and a
// line break inside a quoted value never ends a range. The file's first `dialect.skip_rows`
// lines are not rows and only belong to the first range. Up to `threads` threads read the
// file at once.
std::vector<CsvFileRange> splitCsvFile(FileHandle& handle, uint64 fileSize, const BufferedCSVReaderOptions& dialect,
                                       uint64 threads);
// The same with pieces of `blockBytes` bytes, each of which may start a range.
std::vector<CsvFileRange> splitCsvFileInBlocks(FileHandle& handle, uint64 fileSize,
                                               const BufferedCSVReaderOptions& dialect, uint64 threads,
                                               uint64 blockBytes);

} // namespace orvane
