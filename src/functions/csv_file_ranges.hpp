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
// the first begins right after a line feed that ends a row, found by following the quotes of
// the dialect through the whole file: a carriage return and its line feed stay together,
// and a line break inside a quoted value never ends a range. The file's first
// `dialect.skip_rows` lines are not rows and only belong to the first range.
std::vector<CsvFileRange> splitCsvFile(FileHandle& handle, uint64 fileSize, const BufferedCSVReaderOptions& dialect);

} // namespace orvane
