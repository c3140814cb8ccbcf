#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "engine/storage/file_handle.hpp"
#include "engine/storage/file_system.hpp"
#include "functions/csv_reader_options.hpp"

namespace orvane {

class ClientContext;

// Reads one delimited text file, or one byte range of it, and hands out its rows in chunks
// of at most 1024 rows converted to the column types. With auto_detect it first works out
// the dialect, the header, the column names and the types from samples of the file.
// Used by one thread at a time; shares nothing with other readers.
class BufferedCSVReader {
public:
    // An empty list of requested types means: detect them, or none given. Column ids limit
    // the columns converted; empty means all. A reader of a byte range reads the bytes from
    // rangeStart up to, not including, rangeEnd (0: the end of the file); a range that does
    // not start at 0 starts at the beginning of a row, so it skips no lines and reads no header.
    BufferedCSVReader(ClientContext& context, BufferedCSVReaderOptions options,
                      const std::vector<PhysicalType>& requestedTypes, const std::vector<uint64>& columnIds,
                      uint64 rangeStart = 0, uint64 rangeEnd = 0);
    BufferedCSVReader(FileSystem& fileSystem, BufferedCSVReaderOptions options,
                      const std::vector<PhysicalType>& requestedTypes, const std::vector<uint64>& columnIds,
                      uint64 rangeStart = 0, uint64 rangeEnd = 0);

    // Converts the next rows, at most 1024, into a chunk with one vector per column of the
    // target types and a row count of 0; a count still 0 afterwards means the input is
    // exhausted. Columns outside the column ids are not written.
    void parseCSV(DataChunk& chunk);

    // After construction: the detected dialect, skip_rows, column_count and header (or the
    // given ones), the column types, and the column names when they were detected. A caller
    // may store given names, which conversion errors then quote.
    BufferedCSVReaderOptions options;
    std::vector<PhysicalType> column_types;
    std::vector<std::string> column_names;
    std::unique_ptr<FileHandle> file_handle;
    uint64 file_size = 0;

private:
    void openCSV();
    void initialize(const std::vector<PhysicalType>& requestedTypes);
    void checkDialectLengths() const;
    void checkOneByteDialect() const;

    // Buffer handling.
    bool readBuffer();
    void resetBuffer();
    void resetStream();
    void skipRowsAndReadHeader(uint64 skipRows, bool readHeader);
    void jumpToBeginning(uint64 skipRows, bool readHeader);
    void initParseChunk(uint64 columnCount);

    // Parsing.
    void parseCSV(ParserMode mode);
    bool tryParseCSV(ParserMode mode);
    bool tryParseCSV(ParserMode mode, DataChunk& chunk, std::string& error);
    bool tryParseSimpleCSV(DataChunk& chunk, std::string& error);
    // Both leave a row of the wrong width in row_error: addValue returns false, addRow
    // returns with the text set.
    bool addValue(uint64 length, uint64& column, std::vector<uint64>& escapes);
    bool addRow(DataChunk& chunk, uint64& column);
    void flush(DataChunk& chunk);
    std::string lineNumberText() const;
    std::string columnName(uint64 column) const;

    // Detection: the chosen types, leaving the dialect, skip_rows, column_count and header in
    // options and the names in column_names.
    using TypeLists = std::vector<std::vector<PhysicalType>>;
    std::vector<PhysicalType> sniffCSV(const std::vector<PhysicalType>& requestedTypes);
    void detectDialect(const std::vector<PhysicalType>& requestedTypes, const BufferedCSVReaderOptions& initial,
                       std::vector<BufferedCSVReaderOptions>& candidates, uint64& bestColumnCount);
    void detectCandidateTypes(const std::vector<BufferedCSVReaderOptions>& candidates, uint64 bestColumnCount,
                              TypeLists& bestTypes, std::unique_ptr<DataChunk>& bestHeader);
    void detectHeader(const TypeLists& bestTypes, const DataChunk* bestHeader);
    std::vector<PhysicalType> refineTypeDetection(const std::vector<PhysicalType>& requestedTypes,
                                                  TypeLists& bestTypes);

    ParserMode mode = ParserMode::PARSE;
    FileSystem& file_system;
    // The data bytes followed by one zero byte.
    std::unique_ptr<char[]> buffer;
    uint64 buffer_size = 0;
    uint64 position = 0;
    // Offset in the buffer of the first byte of the value being parsed.
    uint64 start = 0;
    uint64 line_number = 0;
    std::vector<uint64> value_counts;
    bool row_empty = false;
    std::string row_error;
    bool end_of_file = false;
    // The next buffer read starts at the first byte of the file, where a byte-order mark may be.
    bool at_file_start = true;
    DataChunk parse_chunk;
    // Absolute offset at which reading stops; 0 means the end of the file.
    uint64 range_end = 0;
    // One flag per column; empty means every column.
    std::vector<bool> column_mask;
};

} // namespace orvane
