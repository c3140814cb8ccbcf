#include <cstring>

#include "core/error_handler.hpp"
#include "core/orva_string.hpp"
#include "core/string_vector.hpp"
#include "functions/csv_buffered_reader.hpp"
#include "functions/csv_messages.hpp"

// The parser for one-byte delimiter, quote and escape, and the storing of values and rows.

namespace orvane {

namespace {

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

char firstByte(const std::string& text) { return text.empty() ? '\0' : text[0]; }

} // namespace

void BufferedCSVReader::parseCSV(ParserMode parseMode) {
    std::string error;
    DataChunk scratch;
    if (!tryParseCSV(parseMode, scratch, error)) {
        ErrorHandler::errorParsing(error);
    }
}

bool BufferedCSVReader::tryParseCSV(ParserMode parseMode) {
    std::string error;
    DataChunk scratch;
    return tryParseCSV(parseMode, scratch, error);
}

bool BufferedCSVReader::tryParseCSV(ParserMode parseMode, DataChunk& chunk, std::string& error) {
    checkOneByteDialect();
    mode = parseMode;
    return tryParseSimpleCSV(chunk, error);
}

bool BufferedCSVReader::tryParseSimpleCSV(DataChunk& chunk, std::string& error) {
    enum class State { VALUE_START, UNQUOTED, QUOTED, AFTER_QUOTE, AFTER_ESCAPE, END_OF_ROW, FINAL, FAILED };
    const char quote = firstByte(options.quote);
    const char escape = firstByte(options.escape);
    const char delimiter = options.delimiter[0];
    const bool hasEscape = !options.escape.empty();
    uint64 column = 0;
    uint64 finalOffset = 0;
    std::vector<uint64> escapes;

    if (position >= buffer_size && !readBuffer()) {
        return true;
    }
    // After a value or a row: position and start move past the byte that ended it. False
    // when the input ends there.
    auto stepPast = [this]() {
        position++;
        start = position;
        return position < buffer_size || readBuffer();
    };
    // Ends the current value with `offset` closing bytes; returns the next state.
    auto endValue = [&](uint64 offset) {
        if (!addValue(position - start - offset, column, escapes)) {
            return State::FAILED;
        }
        return stepPast() ? State::VALUE_START : State::FINAL;
    };
    State state = State::VALUE_START;
    while (true) {
        switch (state) {
        case State::VALUE_START:
            if (buffer[position] == quote) {
                position++;
                start = position;
                state = State::QUOTED;
            } else {
                start = position;
                state = State::UNQUOTED;
            }
            break;
        case State::UNQUOTED: {
            while (position < buffer_size && buffer[position] != delimiter && !isLineEnd(buffer[position])) {
                position++;
            }
            if (position < buffer_size) {
                if (buffer[position] == delimiter) {
                    finalOffset = 0;
                    state = endValue(0);
                    break;
                }
                finalOffset = 0;
                state = State::END_OF_ROW;
                break;
            }
            if (!readBuffer()) {
                finalOffset = 0;
                state = State::FINAL;
            }
            break;
        }
        case State::QUOTED:
            while (position < buffer_size) {
                const char c = buffer[position];
                if (c == quote) {
                    break;
                }
                if (hasEscape && c == escape) {
                    break;
                }
                position++;
            }
            if (position >= buffer_size) {
                if (!readBuffer()) {
                    error = csv_messages::unterminatedQuotes(options.file_path, lineNumberText());
                    return false;
                }
                break;
            }
            if (buffer[position] == quote) {
                state = State::AFTER_QUOTE;
            } else {
                escapes.push_back(position - start);
                state = State::AFTER_ESCAPE;
            }
            break;
        case State::AFTER_QUOTE: {
            position++;
            if (position >= buffer_size && !readBuffer()) {
                finalOffset = 1;
                state = State::FINAL;
                break;
            }
            const char c = buffer[position];
            if (c == quote && (!hasEscape || escape == c)) {
                escapes.push_back(position - start);
                position++;
                state = State::QUOTED;
            } else if (c == delimiter) {
                state = endValue(1);
                finalOffset = 0;
            } else if (isLineEnd(c)) {
                finalOffset = 1;
                state = State::END_OF_ROW;
            } else {
                error = csv_messages::quoteNotClosed(options.file_path, lineNumberText());
                return false;
            }
            break;
        }
        case State::AFTER_ESCAPE: {
            position++;
            if (position >= buffer_size && !readBuffer()) {
                error = csv_messages::escapeAtEnd(options.file_path, lineNumberText());
                return false;
            }
            const char c = buffer[position];
            if (c != quote && c != escape) {
                error = csv_messages::escapeNotBeforeQuote(options.file_path, lineNumberText());
                return false;
            }
            position++;
            state = State::QUOTED;
            break;
        }
        case State::END_OF_ROW: {
            // position is at the line end; finalOffset holds the closing bytes of the value.
            const char lineEnd = buffer[position];
            if (!addValue(position - start - finalOffset, column, escapes)) {
                state = State::FAILED;
                break;
            }
            finalOffset = 0;
            const bool finished = addRow(chunk, column);
            if (!row_error.empty()) {
                state = State::FAILED;
                break;
            }
            bool more = stepPast();
            // A carriage return and a line feed end one row together.
            if (more && lineEnd == '\r' && buffer[position] == '\n') {
                more = stepPast();
            }
            if (finished) {
                return true;
            }
            state = more ? State::VALUE_START : State::FINAL;
            break;
        }
        case State::FINAL:
            if (column > 0 || start < position) {
                if (!addValue(position - start - finalOffset, column, escapes)) {
                    state = State::FAILED;
                    break;
                }
                addRow(chunk, column);
                if (!row_error.empty()) {
                    state = State::FAILED;
                    break;
                }
            }
            if (mode == ParserMode::PARSE) {
                flush(chunk);
            }
            end_of_file = true;
            return true;
        case State::FAILED:
            error = std::move(row_error);
            row_error.clear();
            return false;
        }
    }
}

bool BufferedCSVReader::addValue(uint64 length, uint64& column, std::vector<uint64>& escapes) {
    row_empty = length == 0 && column == 0;
    // Empty values after the last column are trailing delimiters: dropped.
    if (!column_types.empty() && length == 0 && column == column_types.size()) {
        return true;
    }
    if (mode == ParserMode::SNIFF_DIALECT) {
        column++;
        return true;
    }
    if (column >= column_types.size()) {
        row_error = csv_messages::tooManyValues(lineNumberText(), column_types.size());
        return false;
    }
    if (!column_mask.empty() && !column_mask[column]) {
        column++;
        escapes.clear();
        return true;
    }
    Vector& target = parse_chunk.columns[column];
    auto* values = reinterpret_cast<OrvaString*>(target.getData());
    const uint64 row = parse_chunk.count;
    const char* bytes = buffer.get() + start;
    if (escapes.empty()) {
        if (mode != ParserMode::READ_HEADER && length == options.null_text.size() &&
            std::memcmp(bytes, options.null_text.data(), length) == 0) {
            target.setInvalid(row);
            values[row] = OrvaString();
        } else {
            values[row] = StringVector::addString(target, bytes, length);
        }
    } else {
        // Each recorded offset is an escape (or the first of a doubled quote) to leave out.
        const uint64 skip = 1;
        std::string text;
        text.reserve(length);
        uint64 cut = 0;
        for (uint64 offset : escapes) {
            text.append(bytes + cut, offset - cut);
            cut = offset + skip;
        }
        text.append(bytes + cut, length - cut);
        escapes.clear();
        values[row] = StringVector::addString(target, text);
    }
    column++;
    return true;
}

bool BufferedCSVReader::addRow(DataChunk& chunk, uint64& column) {
    line_number++;
    uint64 expected = column_types.size();
    if (row_empty) {
        row_empty = false;
        if (column_types.size() != 1) {
            // The dropped line may have marked its first value NULL in the row to be reused.
            if (mode != ParserMode::SNIFF_DIALECT && !column_types.empty()) {
                parse_chunk.columns[0].setValid(parse_chunk.count);
            }
            column = 0;
            return false;
        }
        expected = 1;
    }
    if (mode == ParserMode::SNIFF_DIALECT) {
        value_counts.push_back(column);
        column = 0;
        return value_counts.size() >= options.sample_chunk_rows;
    }
    if (column < expected) {
        row_error = csv_messages::tooFewValues(options.file_path, std::to_string(line_number), expected, column);
        return false;
    }
    parse_chunk.count++;
    column = 0;
    switch (mode) {
    case ParserMode::PARSE:
        if (parse_chunk.count == STANDARD_VECTOR_SIZE) {
            flush(chunk);
            return true;
        }
        return false;
    case ParserMode::READ_HEADER:
        return true;
    case ParserMode::SNIFF_TYPES:
        return parse_chunk.count >= options.sample_chunk_rows;
    case ParserMode::SNIFF_DIALECT:
        break;
    }
    return false;
}

} // namespace orvane
