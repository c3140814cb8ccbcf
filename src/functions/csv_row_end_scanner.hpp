#pragma once

#include "core/numeric_types.hpp"
#include "functions/csv_reader_options.hpp"

namespace orvane {

// Follows values and quotes byte by byte as the CSV parser does, to tell the line feeds that
// end rows from those inside quoted values. Its state after some bytes depends only on the
// state before them, which lets pieces of a file be scanned apart from every start state.
class CsvRowEndScanner {
public:
    enum class State : uint8 { VALUE_START, UNQUOTED, QUOTED, AFTER_QUOTE, AFTER_ESCAPE };
    static constexpr uint64 STATE_COUNT = 5;

    explicit CsvRowEndScanner(const BufferedCSVReaderOptions& dialect, State state = State::VALUE_START)
        : quote(dialect.quote.empty() ? '\0' : dialect.quote[0]),
          escape(dialect.escape.empty() ? '\0' : dialect.escape[0]), delimiter(dialect.delimiter[0]),
          hasEscape(!dialect.escape.empty()), state(state) {}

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

    State current() const { return state; }
    char quoteByte() const { return quote; }
    char escapeByte() const { return escape; }
    bool escapes() const { return hasEscape; }
    bool isSeparator(char c) const { return c == delimiter || c == '\n' || c == '\r'; }

private:
    bool unquoted(char c) {
        if (isSeparator(c)) {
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
    State state;
};

} // namespace orvane
