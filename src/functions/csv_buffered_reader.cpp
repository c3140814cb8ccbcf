#include "functions/csv_buffered_reader.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/error_handler.hpp"
#include "core/orva_string.hpp"
#include "core/utf8_proc.hpp"
#include "core/vector_operations.hpp"
#include "engine/catalog/client_context.hpp"
#include "functions/csv_messages.hpp"

// Opening, the input buffer and the hand-out of converted chunks.

namespace orvane {

namespace {

constexpr uint64 FIRST_READ_SIZE = 16384;
constexpr uint64 MAXIMUM_DIALECT_BYTES = 255;

FileCompressionType compressionOf(const std::string& compression) {
    if (compression == "auto" || compression == "infer") {
        return FileCompressionType::AUTO;
    }
    if (compression == "gzip") {
        return FileCompressionType::GZIP;
    }
    return FileCompressionType::UNCOMPRESSED;
}

} // namespace

BufferedCSVReader::BufferedCSVReader(ClientContext& context, BufferedCSVReaderOptions options,
                                     const std::vector<PhysicalType>& requestedTypes,
                                     const std::vector<uint64>& columnIds, uint64 rangeStart, uint64 rangeEnd)
    : BufferedCSVReader(context.fileSystem(), std::move(options), requestedTypes, columnIds, rangeStart, rangeEnd) {}

BufferedCSVReader::BufferedCSVReader(FileSystem& fileSystem, BufferedCSVReaderOptions options,
                                     const std::vector<PhysicalType>& requestedTypes,
                                     const std::vector<uint64>& columnIds, uint64 rangeStart, uint64 rangeEnd)
    : options(std::move(options)), file_system(fileSystem), at_file_start(rangeStart == 0), range_end(rangeEnd) {
    openCSV();
    if (rangeStart != 0) {
        file_handle->seek(rangeStart);
    }
    initialize(requestedTypes);
    if (!columnIds.empty()) {
        column_mask.assign(column_types.size(), false);
        for (uint64 id : columnIds) {
            if (id >= column_mask.size()) {
                ErrorHandler::errorGeneric("CSV column " + std::to_string(id) + " requested of a file with " +
                                           std::to_string(column_mask.size()) + " columns");
            }
            column_mask[id] = true;
        }
    }
}

void BufferedCSVReader::openCSV() {
    file_handle = file_system.openFile(options.file_path, FileOpenFlags::READ, FileLockType::NO_LOCK,
                                       compressionOf(options.compression));
    file_size = static_cast<uint64>(file_handle->getFileSize());
}

void BufferedCSVReader::checkDialectLengths() const {
    if (options.delimiter.size() > MAXIMUM_DIALECT_BYTES || options.quote.size() > MAXIMUM_DIALECT_BYTES ||
        options.escape.size() > MAXIMUM_DIALECT_BYTES) {
        ErrorHandler::errorNotImplemented(csv_messages::DIALECT_TOO_LONG);
    }
}

void BufferedCSVReader::checkOneByteDialect() const {
    if (options.quote.size() > 1 || options.escape.size() > 1 || options.delimiter.size() != 1) {
        ErrorHandler::errorNotImplemented(csv_messages::COMPLEX_DIALECT);
    }
}

void BufferedCSVReader::initialize(const std::vector<PhysicalType>& requestedTypes) {
    checkDialectLengths();
    if (options.auto_detect) {
        column_types = sniffCSV(requestedTypes);
        if (column_types.empty()) {
            ErrorHandler::errorNotImplemented(csv_messages::NO_TYPES_DETECTED);
        }
        jumpToBeginning(options.skip_rows, options.header);
    } else {
        column_types = requestedTypes;
        resetBuffer();
        skipRowsAndReadHeader(options.skip_rows, options.header);
    }
    initParseChunk(column_types.size());
}

void BufferedCSVReader::initParseChunk(uint64 columnCount) {
    if (parse_chunk.columnCount() == columnCount) {
        parse_chunk.reset();
        return;
    }
    parse_chunk.destroy();
    parse_chunk.initialize(std::vector<PhysicalType>(columnCount, PhysicalType::STRING));
}

void BufferedCSVReader::resetBuffer() {
    buffer.reset();
    buffer_size = 0;
    position = 0;
    start = 0;
}

void BufferedCSVReader::resetStream() {
    if (file_handle->canSeek()) {
        file_handle->seek(0);
    } else {
        file_handle->reset();
    }
    at_file_start = true;
    line_number = 0;
}

void BufferedCSVReader::skipRowsAndReadHeader(uint64 skipRows, bool readHeader) {
    end_of_file = false;
    for (uint64 i = 0; i < skipRows; i++) {
        file_handle->readLine();
        at_file_start = false;
        line_number++;
    }
    if (readHeader) {
        initParseChunk(column_types.size());
        parseCSV(ParserMode::READ_HEADER);
    }
}

void BufferedCSVReader::jumpToBeginning(uint64 skipRows, bool readHeader) {
    resetBuffer();
    resetStream();
    skipRowsAndReadHeader(skipRows, readHeader);
    end_of_file = false;
}

bool BufferedCSVReader::readBuffer() {
    uint64 limit = std::numeric_limits<uint64>::max();
    if (range_end != 0) {
        const uint64 fileOffset = file_handle->seekPosition();
        if (fileOffset >= range_end) {
            return false;
        }
        limit = range_end - fileOffset;
    }
    const uint64 keep = buffer_size - start;
    uint64 readSize = FIRST_READ_SIZE;
    while (readSize < keep) {
        readSize *= 2;
    }
    if (keep + readSize > csv_messages::MAXIMUM_LINE_SIZE) {
        ErrorHandler::errorParsing(csv_messages::lineTooLong());
    }
    auto fresh = std::make_unique<char[]>(keep + readSize + 1);
    if (keep > 0) {
        std::memcpy(fresh.get(), buffer.get() + start, keep);
    }
    buffer = std::move(fresh);
    const uint64 wanted = std::min(readSize, limit);
    uint64 got = 0;
    while (got < wanted) {
        const int64 n = file_handle->read(buffer.get() + keep + got, static_cast<int64>(wanted - got));
        if (n <= 0) {
            break;
        }
        got += static_cast<uint64>(n);
    }
    buffer_size = keep + got;
    buffer[buffer_size] = 0;
    start = 0;
    position = keep;
    // A UTF-8 byte-order mark at the very start of the file is no part of the first value.
    static constexpr unsigned char BOM[3] = {0xEF, 0xBB, 0xBF};
    if (at_file_start && got >= 3 && std::memcmp(buffer.get() + keep, BOM, 3) == 0) {
        position = keep + 3;
    }
    at_file_start = false;
    return got > 0;
}

std::string BufferedCSVReader::lineNumberText() const { return std::to_string(line_number + 1); }

std::string BufferedCSVReader::columnName(uint64 column) const {
    if (column < column_names.size()) {
        return "\"" + column_names[column] + "\"";
    }
    return std::to_string(column);
}

void BufferedCSVReader::parseCSV(DataChunk& chunk) {
    if (end_of_file) {
        return;
    }
    mode = ParserMode::PARSE;
    std::string error;
    if (!tryParseCSV(ParserMode::PARSE, chunk, error)) {
        ErrorHandler::errorParsing(error);
    }
}

void BufferedCSVReader::flush(DataChunk& chunk) {
    const uint64 rows = parse_chunk.count;
    if (rows == 0) {
        return;
    }
    chunk.count = rows;
    const uint64 firstLine = line_number - rows + 1;
    for (uint64 i = 0; i < column_types.size(); i++) {
        if (!column_mask.empty() && !column_mask[i]) {
            continue;
        }
        Vector& parsed = parse_chunk.columns[i];
        if (column_types[i] == PhysicalType::STRING) {
            const auto* values = reinterpret_cast<const OrvaString*>(parsed.getData());
            for (uint64 row = 0; row < rows; row++) {
                if (parsed.rowIsValid(row) &&
                    Utf8Proc::Analyze(values[row].getData(), values[row].getSize()) == UnicodeType::INVALID) {
                    ErrorHandler::errorParsing(
                        csv_messages::invalidUtf8(options.file_path, firstLine, line_number, columnName(i)));
                }
            }
            chunk.columns[i].reference(parsed);
        } else if (chunk.columns[i].getType().getPhysicalType() == PhysicalType::STRING) {
            chunk.columns[i].reference(parsed);
        } else {
            std::string error;
            if (!VectorOperations::tryCast(parsed, chunk.columns[i], rows, &error)) {
                ErrorHandler::errorParsing(csv_messages::castFailed(error, columnName(i), firstLine, line_number));
            }
        }
    }
    parse_chunk.reset();
}

} // namespace orvane
