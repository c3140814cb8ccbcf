#include "functions/write_csv_text.hpp"

#include "core/numeric_types.hpp"

namespace orvane {

namespace {

constexpr char LINE_FEED = '\n';
constexpr char CARRIAGE_RETURN = '\r';
// The directory value of NULL; a value equal to it has its first byte encoded.
constexpr std::string_view NULL_PARTITION = "__NULL__";

char firstByte(const std::string& text) { return text.empty() ? '\0' : text[0]; }

bool needsPercentEncoding(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == '%' || byte == '/' || byte == '\\' || byte == '=';
}

void appendPercentEncoded(std::string& out, unsigned char byte) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    out += '%';
    out += HEX[byte >> 4U];
    out += HEX[byte & 0x0FU];
}

std::string encodePathPart(std::string_view text) {
    std::string out;
    // "." and ".." would name the directory itself or its parent.
    const bool onlyDots = !text.empty() && text.size() <= 2 && text.find_first_not_of('.') == std::string_view::npos;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsPercentEncoding(byte) || onlyDots) {
            appendPercentEncoded(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string addEscapes(std::string_view needle, std::string_view insertion, std::string_view text) {
    if (needle.empty()) {
        return std::string(text);
    }
    std::string result;
    uint64 copied = 0;
    for (uint64 found = text.find(needle); found != std::string_view::npos; found = text.find(needle, found + 1)) {
        result.append(text.substr(copied, found - copied));
        result.append(insertion);
        copied = found;
    }
    result.append(text.substr(copied));
    return result;
}

void writeCSVValue(std::string& buffer, const CsvDialect& dialect, std::string_view field) {
    const char q = firstByte(dialect.quote);
    const char d = firstByte(dialect.delimiter);
    const std::string& escape = dialect.escape.empty() ? dialect.quote : dialect.escape;
    const char e = firstByte(escape);
    bool special = false;
    bool needsEscapes = false;
    for (char c : field) {
        special = special || c == LINE_FEED || c == CARRIAGE_RETURN || c == q || c == d;
        needsEscapes = needsEscapes || c == q || c == e;
    }
    if (!special) {
        buffer.append(field);
        return;
    }
    buffer.append(dialect.quote);
    if (!needsEscapes) {
        buffer.append(field);
    } else {
        std::string escaped = addEscapes(escape, escape, field);
        if (escape != dialect.quote) {
            escaped = addEscapes(dialect.quote, escape, escaped);
        }
        buffer.append(escaped);
    }
    buffer.append(dialect.quote);
}

void writeCSVRow(std::string& buffer, const CsvDialect& dialect,
                 const std::vector<std::optional<std::string_view>>& fields) {
    if (fields.size() == 1 && fields[0].value_or(std::string_view()).empty()) {
        buffer.append(dialect.quote).append(dialect.quote);
    } else {
        for (uint64 i = 0; i < fields.size(); i++) {
            if (i > 0) {
                buffer.append(dialect.delimiter);
            }
            if (fields[i].has_value()) {
                writeCSVValue(buffer, dialect, *fields[i]);
            }
        }
    }
    buffer += LINE_FEED;
}

void splitNameList(const std::string& text, std::vector<std::string>& list) {
    list.clear();
    uint64 start = 0;
    while (start <= text.size()) {
        uint64 comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        if (comma > start) {
            list.push_back(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
}

std::string partitionDirectoryName(const std::string& name, const std::optional<std::string>& value) {
    std::string directory = encodePathPart(name) + "=";
    if (!value.has_value()) {
        return directory + std::string(NULL_PARTITION);
    }
    std::string encoded = encodePathPart(*value);
    if (encoded == NULL_PARTITION) {
        std::string escapedFirst;
        appendPercentEncoded(escapedFirst, static_cast<unsigned char>(encoded[0]));
        encoded.replace(0, 1, escapedFirst);
    }
    return directory + encoded;
}

} // namespace orvane
